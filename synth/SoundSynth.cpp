#include "synth/SoundSynth.h"

#include "engine/MusicName.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <list>
#include <memory>

// Sections, in order (search for "// ---- " and the name):
//   Drawing                  the sine table, noise, the stereo canvas, tones with their timbres,
//                            noise bursts, the room, and turning a canvas into samples
//   Scores                   a clip as the list of its notes, drawn one at a time
//   Effects                  every effect as a table of note runs, and the name-to-maker table
//   Music                    the music styles as a table, and the score of a loop from its style
//   Clips by name            the public API: names, WAVE encoding, a clip's score by its name
//   Making a loop in stretches  a music loop made without a canvas, and Synthesize
//   Playing a loop as it is made  the stream that plays a loop round without holding it
//   Making a clip in slices  the job that draws a score a slice at a time

namespace Lumora
{

namespace
{

// Frame, sample and table numbers are ints in the arithmetic here; the buffers count in size_t.
constexpr std::size_t Index(int i) { return static_cast<std::size_t>(i); }

constexpr int Rate = SoundSynth::SampleRate;
constexpr double Pi = 3.14159265358979323846;

int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---- Drawing ---------------------------------------------------------------------------------

// sin(2 pi x) from a table with a 32-bit phase (a whole turn is 2^32): thousands of partials a
// second would make std::sin the whole cost of a music loop.
class SineTable
{
  public:
    static constexpr int SizeBits = 12;
    static constexpr int Size = 1 << SizeBits;
    static constexpr int FractionBits = 32 - SizeBits;
    static constexpr std::uint32_t FractionMask = (1u << FractionBits) - 1u;
    static constexpr float FractionScale = 1.0f / (1u << FractionBits);

    // Size + 1 values, the last one repeating the first, so a lookup may always read i + 1.
    static const float* Values()
    {
        static const SineTable table;
        return table.values.data();
    }

  private:
    SineTable()
    {
        for (int i = 0; i <= Size; ++i)
        {
            values[Index(i)] = static_cast<float>(std::sin(2.0 * Pi * i / Size));
        }
    }

    std::array<float, Size + 1> values{};
};

float SineAt(const float* table, std::uint32_t phase)
{
    const std::uint32_t i = phase >> SineTable::FractionBits;
    const float f = static_cast<float>(phase & SineTable::FractionMask) * SineTable::FractionScale;
    return table[i] + (table[i + 1] - table[i]) * f;
}

std::uint32_t Turns(double cycles) { return static_cast<std::uint32_t>((cycles - std::floor(cycles)) * 4294967296.0); }

// A small deterministic noise source: the same clip gets the same hiss every time.
class Noise
{
  public:
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 0x9e3779b9u : seed) {}

    std::uint32_t NextBits()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [-1, 1).
    float Next() { return static_cast<float>(static_cast<std::int32_t>(NextBits()) / 2147483648.0); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextBits() / 4294967296.0); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

  private:
    std::uint32_t state;
};

// Stereo float canvas the notes are drawn onto. A looping canvas wraps whatever runs past its
// end back onto its start, which is what makes a music loop seamless: the tail of the last bar
// sounds over the first bar, as it would on the second time round.
struct Canvas
{
    std::vector<float> left;
    std::vector<float> right;
    bool wrap = false;

    Canvas(int frames, bool looping) : left(Index(frames), 0.0f), right(Index(frames), 0.0f), wrap(looping) {}

    int Frames() const { return static_cast<int>(left.size()); }

    void Add(int frame, float l, float r)
    {
        const int frames = Frames();
        if (wrap)
        {
            while (frame >= frames)
            {
                frame -= frames;
            }
        }
        else if (frame >= frames)
        {
            return;
        }
        left[Index(frame)] += l;
        right[Index(frame)] += r;
    }
};

void PanGains(float pan, float& l, float& r)
{
    // Constant power, so a sound keeps its loudness as it moves across.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * Pi / 4.0;
    l = static_cast<float>(std::cos(angle));
    r = static_cast<float>(std::sin(angle));
}

struct Partial
{
    float ratio;
    float amplitude;
    // Seconds for this partial to fall to 1/e on its own; 0 lasts as long as the note. Upper
    // partials dying first is what makes a pluck or a bell sound soft rather than buzzy.
    float decay;
};

using Timbre = std::vector<Partial>;

const Timbre SineTone = {{1.0f, 1.0f, 0.0f}};
const Timbre Triangle = {{1.0f, 1.0f, 0.0f}, {3.0f, -1.0f / 9.0f, 0.0f}, {5.0f, 1.0f / 25.0f, 0.0f}};
const Timbre Kalimba = {{1.0f, 1.0f, 0.0f}, {2.0f, 0.30f, 0.12f}, {3.0f, 0.10f, 0.06f}, {5.4f, 0.06f, 0.02f}};
const Timbre Bell = {
    {1.0f, 1.0f, 0.0f}, {2.0f, 0.45f, 0.5f}, {2.76f, 0.30f, 0.25f}, {5.4f, 0.16f, 0.1f}, {8.93f, 0.08f, 0.05f}};
const Timbre WarmPad = {{1.0f, 1.0f, 0.0f}, {2.0f, 0.22f, 0.0f}, {3.0f, 0.07f, 0.0f}};
const Timbre SoftSquare = {{1.0f, 1.0f, 0.0f}, {3.0f, 0.22f, 0.0f}, {5.0f, 0.08f, 0.0f}, {7.0f, 0.03f, 0.0f}};
const Timbre Brass = {{1.0f, 1.0f, 0.0f},  {2.0f, 0.5f, 0.0f}, {3.0f, 0.3f, 0.6f},
                      {4.0f, 0.18f, 0.4f}, {5.0f, 0.1f, 0.3f}, {6.0f, 0.05f, 0.2f}};
const Timbre Bass = {{1.0f, 1.0f, 0.0f}, {2.0f, 0.35f, 0.15f}, {3.0f, 0.1f, 0.08f}};

struct Tone
{
    double frequency = 440.0;
    float amplitude = 0.5f;
    float pan = 0.0f;
    float attack = 0.004f;
    // While held the level falls from 1 towards `sustain` with this time constant.
    float decay = 0.3f;
    float sustain = 0.0f;
    // Seconds the note is held; after that it fades out with `release`.
    float gate = 0.5f;
    float release = 0.08f;
    // The pitch starts at `pitchStart` times the frequency and settles at `pitchEnd` times it.
    float pitchStart = 1.0f;
    float pitchEnd = 1.0f;
    float pitchTime = 0.0f;
    float vibratoDepth = 0.0f;
    float vibratoRate = 5.0f;
    const Timbre* timbre = &SineTone;
};

// One note or burst of noise drawn on its own: the values it adds to a canvas from frame `first`
// on, to the left side times gainL and to the right times gainR.
struct DrawnStroke
{
    int first = 0;
    std::vector<float> values;
    float gainL = 0.0f;
    float gainR = 0.0f;
};

// Adds a drawn stroke to the canvas: a looping canvas takes what runs past its end on its start.
void Place(Canvas& canvas, const DrawnStroke& stroke)
{
    const int canvasFrames = canvas.Frames();
    float* left = canvas.left.data();
    float* right = canvas.right.data();
    int to = stroke.first;
    if (canvas.wrap)
    {
        to %= canvasFrames;
    }
    const int count = static_cast<int>(stroke.values.size());
    for (int i = 0; i < count; ++i, ++to)
    {
        if (to >= canvasFrames)
        {
            if (!canvas.wrap)
            {
                break;
            }
            to = 0;
        }
        const float v = stroke.values[Index(i)];
        left[to] += v * stroke.gainL;
        right[to] += v * stroke.gainR;
    }
}

// How many frames a tone can last at most: held, then seven release time constants (about
// -60 dB).
int ToneFrames(const Tone& tone) { return FramesFor(std::max(tone.gate, tone.attack)) + FramesFor(tone.release * 7.0); }

// A tone sounding frame after frame, so a long note need not be held whole: its loudness, its
// pitch and each partial carried from one frame to the next.
class ToneVoice
{
  public:
    explicit ToneVoice(const Tone& played)
        : tone(played), table(SineTable::Values()), offFrame(FramesFor(std::max(tone.gate, tone.attack))),
          attackFrames(std::max(1, FramesFor(tone.attack))), frames(ToneFrames(tone)),
          // The last few milliseconds fade to exactly zero so a cut tail never clicks.
          tailFade(std::max(1, std::min(frames - offFrame, FramesFor(0.005)))),
          decayFall(std::exp(-1.0 / (std::max(tone.decay, 0.001f) * Rate))),
          releaseFall(std::exp(-1.0 / (std::max(tone.release, 0.001f) * Rate))),
          // Notes that bend or waver work their pitch out frame by frame; the rest hold one.
          steady(tone.pitchStart == tone.pitchEnd && tone.vibratoDepth <= 0.0f),
          pitchFall(tone.pitchTime > 0.0f ? std::exp(-1.0 / (tone.pitchTime * Rate)) : 0.0),
          glide(tone.pitchStart - tone.pitchEnd)
    {
        const double turnsPerHz = 4294967296.0 / Rate;
        for (const Partial& partial : *tone.timbre)
        {
            const double steadyHz = tone.frequency * tone.pitchEnd * partial.ratio;
            // A partial above the top of the band would fold back as a harsh tone: it is left out.
            if (steady && steadyHz >= Nyquist)
            {
                continue;
            }
            Sounding sounding;
            sounding.fall = partial.decay > 0.0f ? static_cast<float>(std::exp(-1.0 / (partial.decay * Rate))) : 1.0f;
            sounding.steadyStep = steady ? static_cast<std::uint32_t>(steadyHz * turnsPerHz) : 0u;
            sounding.ratioTurns = partial.ratio * turnsPerHz;
            sounding.ratioCut = Nyquist / partial.ratio;
            sounding.level = partial.amplitude;
            partials.push_back(sounding);
        }
    }

    // The next values, up to `count`; fewer once the note has died away.
    int Next(float* out, int count)
    {
        int made = 0;
        while (made < count && !Done())
        {
            // The loudness.
            if (i < attackFrames && i < offFrame)
            {
                // A raised-cosine onset: no click, yet still a crisp start.
                level = 0.5 - 0.5 * SineAt(table, Turns(0.25 + 0.5 * i / attackFrames));
            }
            else if (i < offFrame)
            {
                level = tone.sustain + (1.0 - tone.sustain) * held;
                held *= decayFall;
            }
            else
            {
                if (i == offFrame)
                {
                    offLevel = level;
                }
                level = offLevel * released;
                released *= releaseFall;
                if (frames - i < tailFade)
                {
                    level *= static_cast<double>(frames - i) / tailFade;
                }
            }
            if (i > attackFrames && level < 1e-6)
            {
                ended = true; // far below hearing: the rest of the note would only cost time
                break;
            }
            const float envelope = static_cast<float>(level * tone.amplitude);

            // The pitch.
            double pitch = 0.0;
            if (!steady)
            {
                pitch = tone.frequency * (tone.pitchEnd + glide);
                glide *= pitchFall;
                if (tone.vibratoDepth > 0.0f)
                {
                    // The vibrato eases in, as a singer's does.
                    const double depth = tone.vibratoDepth * std::min(1.0, i / (0.25 * Rate));
                    pitch *= 1.0 + depth * SineAt(table, Turns(tone.vibratoRate * static_cast<float>(i) / Rate));
                }
            }

            // The partials, in the timbre's order.
            float wave = 0.0f;
            for (Sounding& partial : partials)
            {
                if (partial.dead)
                {
                    continue;
                }
                std::uint32_t step = partial.steadyStep;
                if (!steady)
                {
                    step = pitch < partial.ratioCut ? static_cast<std::uint32_t>(pitch * partial.ratioTurns) : 0u;
                }
                const std::uint32_t at = partial.phase >> SineTable::FractionBits;
                const float f = static_cast<float>(partial.phase & SineTable::FractionMask) * SineTable::FractionScale;
                wave += partial.level * (table[at] + (table[at + 1] - table[at]) * f);
                partial.phase += step;
                partial.level *= partial.fall;
                if ((i & 255) == 255 && std::fabs(partial.level) < 1e-5f)
                {
                    partial.dead = true; // died away
                }
            }
            out[made++] = wave * envelope;
            ++i;
        }
        return made;
    }

    bool Done() const { return ended || i >= frames; }

  private:
    static constexpr double Nyquist = Rate * 0.45;

    struct Sounding
    {
        float fall = 1.0f;
        std::uint32_t steadyStep = 0;
        double ratioTurns = 0.0;
        double ratioCut = 0.0;
        float level = 0.0f;
        std::uint32_t phase = 0;
        bool dead = false;
    };

    Tone tone;
    const float* table;
    int offFrame;
    int attackFrames;
    int frames;
    int tailFade;
    double decayFall;
    double releaseFall;
    bool steady;
    double pitchFall;
    double glide;
    std::vector<Sounding> partials;
    int i = 0;
    bool ended = false;
    double held = 1.0; // the decaying part of the held level
    double level = 0.0;
    double released = 1.0;
    double offLevel = 0.0;
};

DrawnStroke DrawTone(double start, const Tone& tone)
{
    DrawnStroke drawn;
    PanGains(tone.pan, drawn.gainL, drawn.gainR);
    drawn.first = FramesFor(start);
    ToneVoice voice(tone);
    // Room for the longest the note can be, filled only as far as it sounds: a long release
    // mostly dies away early, and the pages never written are never taken.
    const int longest = std::max(ToneFrames(tone), 0);
    drawn.values.reserve(static_cast<std::size_t>(longest));
    for (int at = 0; at < longest && !voice.Done();)
    {
        const int chunk = std::min(4096, longest - at);
        drawn.values.resize(static_cast<std::size_t>(at + chunk));
        at += voice.Next(drawn.values.data() + at, chunk);
        drawn.values.resize(static_cast<std::size_t>(at));
    }
    return drawn;
}

void AddTone(Canvas& canvas, double start, const Tone& tone) { Place(canvas, DrawTone(start, tone)); }

// A burst of filtered noise: shakers, clicks, the body of a soft snare.
struct Hiss
{
    float amplitude = 0.1f;
    float pan = 0.0f;
    float attack = 0.002f;
    float decay = 0.02f;
    float highpass = 4000.0f; // Hz
    float lowpass = 12000.0f; // Hz
};

// Every frame of a hiss draws one noise value.
int HissFrames(const Hiss& hiss) { return FramesFor(hiss.attack + hiss.decay * 8.0); }

// A hiss sounding frame after frame, drawing from its own copy of the noise.
class HissVoice
{
  public:
    HissVoice(const Hiss& played, const Noise& from)
        : hiss(played), noise(from), frames(HissFrames(hiss)), attackFrames(std::max(1, FramesFor(hiss.attack))),
          decayFall(std::exp(-1.0 / (hiss.decay * Rate))), lowCoef(1.0 - std::exp(-2.0 * Pi * hiss.lowpass / Rate)),
          highCoef(1.0 - std::exp(-2.0 * Pi * hiss.highpass / Rate))
    {
    }

    int Next(float* out, int count)
    {
        int made = 0;
        for (; made < count && i < frames; ++made, ++i)
        {
            double envelope = level;
            if (i < attackFrames)
            {
                envelope = static_cast<double>(i) / attackFrames;
            }
            else
            {
                level *= decayFall;
            }
            low += lowCoef * (noise.Next() - low);
            rumble += highCoef * (low - rumble);
            out[made] = static_cast<float>((low - rumble) * envelope * hiss.amplitude);
        }
        return made;
    }

    bool Done() const { return i >= frames; }
    // The noise as this hiss leaves it.
    const Noise& Left() const { return noise; }

  private:
    Hiss hiss;
    Noise noise;
    int frames;
    int attackFrames;
    double decayFall;
    double lowCoef;
    double highCoef;
    int i = 0;
    double low = 0.0;
    double rumble = 0.0;
    double level = 1.0;
};

DrawnStroke DrawHiss(double start, const Hiss& hiss, Noise& noise)
{
    DrawnStroke drawn;
    PanGains(hiss.pan, drawn.gainL, drawn.gainR);
    drawn.first = FramesFor(start);
    HissVoice voice(hiss, noise);
    drawn.values.resize(static_cast<std::size_t>(std::max(HissFrames(hiss), 0)));
    drawn.values.resize(
        static_cast<std::size_t>(voice.Next(drawn.values.data(), static_cast<int>(drawn.values.size()))));
    noise = voice.Left();
    return drawn;
}

void AddHiss(Canvas& canvas, double start, const Hiss& hiss, Noise& noise)
{
    Place(canvas, DrawHiss(start, hiss, noise));
}

// A small Schroeder room (four damped combs into two allpasses a side, the two sides tuned a
// little apart for width). A looping canvas is run through twice so the room is already full
// when the kept pass starts: the reverb of the last bar rings into the first.
// The room is run a slice of frames at a time, so a music loop can be made across frames.
class Room
{
  public:
    Room(int canvasFrames, bool looping, float wetLevel, float size)
        : feedback(0.70f + 0.16f * std::clamp(size, 0.0f, 1.0f)), wet(wetLevel), frames(canvasFrames),
          passes(looping ? 2 : 1)
    {
    }
    Room(const Canvas& canvas, float wetLevel, float size) : Room(canvas.Frames(), canvas.wrap, wetLevel, size) {}

    // The room over `count` dry frames that follow the ones it last heard, for a caller that
    // keeps no canvas; with `mix`, each frame gets the room's wet share added, as Run's last
    // pass does.
    void Hear(float* left, float* right, int count, bool mix)
    {
        for (int i = 0; i < count; ++i)
        {
            const float in = (left[i] + right[i]) * 0.5f;
            const float outL = leftSide.Run(in, feedback);
            const float outR = rightSide.Run(in, feedback);
            if (mix)
            {
                left[i] += outL * wet;
                right[i] += outR * wet;
            }
        }
    }

    // Runs up to `budget` frames of the room; true once it is done and mixed into the canvas.
    // The last pass mixes each frame in as it goes: a frame is read once a pass, before it is
    // mixed, so no second canvas of the room's output is needed.
    bool Run(Canvas& canvas, int budget)
    {
        while (budget > 0 && pass < passes)
        {
            const int end = std::min(frames, at + budget);
            budget -= end - at;
            const bool kept = pass == passes - 1;
            for (int i = at; i < end; ++i)
            {
                const float in = (canvas.left[Index(i)] + canvas.right[Index(i)]) * 0.5f;
                const float outL = leftSide.Run(in, feedback);
                const float outR = rightSide.Run(in, feedback);
                if (kept)
                {
                    canvas.left[Index(i)] += outL * wet;
                    canvas.right[Index(i)] += outR * wet;
                }
            }
            at = end;
            if (at == frames)
            {
                at = 0;
                ++pass;
            }
        }
        return pass >= passes;
    }

  private:
    struct Comb
    {
        std::vector<float> line;
        int at = 0;
        float store = 0.0f;
        float Run(float in, float feedback, float damp)
        {
            const float out = line[Index(at)];
            store = out * (1.0f - damp) + store * damp;
            line[Index(at)] = in + store * feedback;
            if (++at == static_cast<int>(line.size()))
            {
                at = 0;
            }
            return out;
        }
    };
    struct Allpass
    {
        std::vector<float> line;
        int at = 0;
        float Run(float in)
        {
            const float held = line[Index(at)];
            line[Index(at)] = in + held * 0.5f;
            if (++at == static_cast<int>(line.size()))
            {
                at = 0;
            }
            return held - in;
        }
    };
    struct Side
    {
        std::array<Comb, 4> combs;
        std::array<Allpass, 2> allpasses;
        explicit Side(int spread)
        {
            const int combLengths[4] = {1116, 1188, 1277, 1356};
            const int allpassLengths[2] = {556, 441};
            for (int i = 0; i < 4; ++i)
            {
                combs[Index(i)].line.assign(Index(combLengths[i] + spread), 0.0f);
            }
            for (int i = 0; i < 2; ++i)
            {
                allpasses[Index(i)].line.assign(Index(allpassLengths[i] + spread), 0.0f);
            }
        }
        float Run(float in, float feedback)
        {
            float out = 0.0f;
            for (Comb& comb : combs)
            {
                out += comb.Run(in, feedback, 0.35f);
            }
            out *= 0.25f;
            for (Allpass& allpass : allpasses)
            {
                out = allpass.Run(out);
            }
            return out;
        }
    };

    Side leftSide{0};
    Side rightSide{23};
    float feedback;
    float wet;
    int frames;
    int passes;
    int pass = 0;
    int at = 0;
};

// Frames `from` to `to` of the canvas, scaled by `gain`, as 16-bit samples.
void ToSamples(const Canvas& canvas, float gain, int from, int to, std::vector<std::int16_t>& samples)
{
    for (int i = from; i < to; ++i)
    {
        samples[Index(2 * i)] =
            static_cast<std::int16_t>(std::lround(std::clamp(canvas.left[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f));
        samples[Index(2 * i + 1)] =
            static_cast<std::int16_t>(std::lround(std::clamp(canvas.right[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f));
    }
}

// The same samples as ToSamples, written over the canvas: frame i's two samples take the four
// bytes of left[i], which has just been read, so a music loop needs no second buffer while it is
// turned into samples. The left side then holds the interleaved samples of frames `from` to `to`.
void ToSamplesInPlace(Canvas& canvas, float gain, int from, int to)
{
    static_assert(sizeof(float) == 2 * sizeof(std::int16_t));
    auto* bytes = reinterpret_cast<unsigned char*>(canvas.left.data());
    for (int i = from; i < to; ++i)
    {
        const std::int16_t pair[2] = {
            static_cast<std::int16_t>(std::lround(std::clamp(canvas.left[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f)),
            static_cast<std::int16_t>(std::lround(std::clamp(canvas.right[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f)),
        };
        std::memcpy(bytes + static_cast<std::size_t>(i) * sizeof(float), pair, sizeof(pair));
    }
}

// Scales the canvas to a peak of `peak` and turns it into 16-bit samples. The peaks the clips
// ask for leave room for the mixer: a level's end can sound the jingle, a landing, coins and the
// music at once, and the mixer clips what adds up past full scale. An effect also loses its
// silent tail and ends on a short fade, so its voice frees the channel once it is inaudible.
SynthSound Finish(Canvas& canvas, float peak)
{
    const int frames = canvas.Frames();
    float loudest = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        loudest = std::max({loudest, std::fabs(canvas.left[Index(i)]), std::fabs(canvas.right[Index(i)])});
    }
    SynthSound sound;
    sound.loops = canvas.wrap;
    if (loudest <= 0.0f)
    {
        return sound;
    }
    const float gain = peak / loudest;

    int kept = frames;
    if (!canvas.wrap)
    {
        const float quiet = loudest * 0.0015f;
        while (kept > 1 && std::fabs(canvas.left[Index(kept - 1)]) < quiet &&
               std::fabs(canvas.right[Index(kept - 1)]) < quiet)
        {
            --kept;
        }
        kept = std::min(frames, kept + FramesFor(0.01));
        const int fade = std::min(kept, FramesFor(0.012));
        for (int i = 0; i < fade; ++i)
        {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            canvas.left[Index(kept - 1 - i)] *= g;
            canvas.right[Index(kept - 1 - i)] *= g;
        }
    }

    sound.samples.resize(static_cast<std::size_t>(kept) * 2);
    ToSamples(canvas, gain, 0, kept, sound.samples);
    return sound;
}

// ---- Scores ----------------------------------------------------------------------------------

// A clip as a list of notes and noises with the room and loudness to finish it with, drawn onto
// its canvas one at a time (in the order written, which keeps the noise's draws in order) so it
// can be made across frames.
struct Score
{
    struct Stroke
    {
        double start = 0.0;
        bool hiss = false;
        Tone tone;
        Hiss noise;
    };

    void AddTone(double start, const Tone& tone) { strokes.push_back({start, false, tone, Hiss()}); }
    void AddHiss(double start, const Hiss& noise) { strokes.push_back({start, true, Tone(), noise}); }
    // A timbre made for this clip alone, kept as long as the score (its notes point to it).
    const Timbre* Keep(Timbre timbre)
    {
        timbres.push_back(std::move(timbre));
        return &timbres.back();
    }
    void AddRoom(float wet, float size)
    {
        roomWet = wet;
        roomSize = size;
    }

    std::vector<Stroke> strokes;
    // A list: its timbres stay where they are while the score grows or moves.
    std::list<Timbre> timbres;
    int frames = 0;
    // Music: the canvas wraps, so the loop is seamless.
    bool wrap = false;
    // No room when the wet share is 0.
    float roomWet = 0.0f;
    float roomSize = 0.0f;
    // What the loudest moment is scaled to (see Finish).
    float peak = 0.0f;
    std::uint32_t noiseSeed = 0;
    int framesPerBeat = 0;
    int beats = 0;
};

// Room for any effect with its tail; Finish trims what stays silent.
Score EffectScore(float peak, std::uint32_t noiseSeed = 0)
{
    Score score;
    score.frames = FramesFor(4.0);
    score.peak = peak;
    score.noiseSeed = noiseSeed;
    return score;
}

// ---- Effects ---------------------------------------------------------------------------------
//
// An effect is a table: runs of notes that share one shape, then noises, then the room. The
// notes are drawn in the order written, which is also the order their samples add up in.

// A run of notes of one shape: the i-th note plays frequencies[i] from start + i * spacing, its
// loudness and place moved on by amplitudeStep and panStep a note. The shape's own amplitude and
// pan are the first note's; its frequency is not used.
struct NoteRun
{
    std::vector<double> frequencies = {};
    Tone shape;
    double start = 0.0;
    double spacing = 0.0;
    float amplitudeStep = 0.0f;
    float panStep = 0.0f;
    // Above 0: every note is doubled an octave down by a sine this loud, drawn right after it.
    float octaveBelow = 0.0f;
};

struct EffectDesign
{
    // What the loudest moment is scaled to (see Finish).
    float peak = 0.0f;
    std::uint32_t noiseSeed = 0;
    std::vector<NoteRun> runs = {};
    // Noises at the start, after the notes.
    std::vector<Hiss> noises = {};
    // No room when the wet share is 0.
    float roomWet = 0.0f;
    float roomSize = 0.0f;
};

std::vector<double> Midi(std::initializer_list<int> notes)
{
    std::vector<double> frequencies = {};
    for (const int note : notes)
    {
        frequencies.push_back(MidiToHz(note));
    }
    return frequencies;
}

Score Make(const EffectDesign& design)
{
    Score score = EffectScore(design.peak, design.noiseSeed);
    for (const NoteRun& run : design.runs)
    {
        for (int i = 0; i < static_cast<int>(run.frequencies.size()); ++i)
        {
            Tone note = run.shape;
            note.frequency = run.frequencies[Index(i)];
            note.amplitude = run.shape.amplitude + run.amplitudeStep * static_cast<float>(i);
            note.pan = run.shape.pan + run.panStep * static_cast<float>(i);
            const double at = run.start + run.spacing * i;
            score.AddTone(at, note);
            if (run.octaveBelow > 0.0f)
            {
                Tone under = note;
                under.frequency = note.frequency / 2.0;
                under.amplitude = run.octaveBelow;
                under.timbre = &SineTone;
                score.AddTone(at, under);
            }
        }
    }
    for (const Hiss& noise : design.noises)
    {
        score.AddHiss(0.0, noise);
    }
    score.AddRoom(design.roomWet, design.roomSize);
    return score;
}

const Timbre WoodBlock = {{1.0f, 1.0f, 0.0f}, {1.58f, 0.45f, 0.006f}, {2.41f, 0.2f, 0.004f}};

// A soft wooden "tock": a short sine that drops a little in pitch, on a breath of noise.
const EffectDesign Button = {
    .peak = 0.26f,
    .noiseSeed = 11,
    .runs = {{.frequencies = {1180.0},
              .shape = {.amplitude = 0.8f,
                        .attack = 0.0015f,
                        .decay = 0.018f,
                        .gate = 0.04f,
                        .release = 0.01f,
                        .pitchStart = 1.35f,
                        .pitchTime = 0.006f,
                        .timbre = &Triangle}},
             {.frequencies = {590.0},
              .shape = {.amplitude = 0.35f,
                        .attack = 0.0015f,
                        .decay = 0.025f,
                        .gate = 0.04f,
                        .release = 0.01f,
                        .pitchStart = 1.35f,
                        .pitchTime = 0.006f}}},
    .noises = {{.amplitude = 0.25f, .attack = 0.0008f, .decay = 0.004f, .highpass = 2500.0f, .lowpass = 9000.0f}},
};

// Higher and shorter than the button: the light tap of a wheel settling on a notch.
const EffectDesign Tick = {
    .peak = 0.22f,
    .runs = {{.frequencies = {2350.0},
              .shape = {.amplitude = 0.8f,
                        .attack = 0.0008f,
                        .decay = 0.008f,
                        .gate = 0.02f,
                        .release = 0.006f,
                        .timbre = &WoodBlock}}},
};

// A chime sweep: bells run up two octaves of the pentatonic scale, travelling left to right.
const EffectDesign ChangeColor = {
    .peak = 0.34f,
    .runs = {{.frequencies = Midi({79, 81, 84, 86, 88, 91, 93, 96}),
              .shape = {.amplitude = 0.32f,
                        .pan = -0.7f,
                        .attack = 0.002f,
                        .decay = 0.35f,
                        .gate = 0.6f,
                        .release = 0.15f,
                        .timbre = &Bell},
              .spacing = 0.045,
              .amplitudeStep = -0.015f,
              .panStep = 0.2f}},
    .roomWet = 0.28f,
    .roomSize = 0.6f,
};

// A rising arpeggio that lands on a warm major chord, bells glinting on top.
constexpr double ChordAt = 0.46;
const EffectDesign CompletedLevel = {
    .peak = 0.42f,
    .runs = {{.frequencies = Midi({72, 76, 79, 84}),
              .shape = {.amplitude = 0.4f,
                        .pan = -0.3f,
                        .attack = 0.004f,
                        .decay = 0.25f,
                        .gate = 0.3f,
                        .release = 0.1f,
                        .timbre = &Kalimba},
              .spacing = 0.11,
              .panStep = 0.2f},
             {.frequencies = Midi({60, 64, 67, 72, 76}),
              .shape = {.amplitude = 0.18f,
                        .pan = -0.4f,
                        .attack = 0.02f,
                        .decay = 0.5f,
                        .sustain = 0.45f,
                        .gate = 0.9f,
                        .release = 0.3f,
                        .vibratoDepth = 0.003f,
                        .timbre = &WarmPad},
              .start = ChordAt,
              .panStep = 0.2f},
             {.frequencies = Midi({88, 91, 96}),
              .shape = {.amplitude = 0.12f, .pan = 0.5f, .decay = 0.5f, .gate = 0.8f, .release = 0.2f, .timbre = &Bell},
              .start = ChordAt + 0.05,
              .spacing = 0.07,
              .panStep = -0.5f},
             {.frequencies = Midi({48}),
              .shape = {.amplitude = 0.35f,
                        .attack = 0.01f,
                        .decay = 0.6f,
                        .sustain = 0.3f,
                        .gate = 0.9f,
                        .release = 0.25f,
                        .timbre = &Bass},
              .start = ChordAt}},
    .roomWet = 0.25f,
    .roomSize = 0.6f,
};

// Three soft notes stepping down, the last one held and sagging in pitch.
const EffectDesign LevelFailed = {
    .peak = 0.42f,
    .runs = {{.frequencies = Midi({67, 63}),
              .shape = {.amplitude = 0.45f,
                        .attack = 0.02f,
                        .decay = 0.25f,
                        .sustain = 0.2f,
                        .gate = 0.17f,
                        .release = 0.06f,
                        .timbre = &Triangle},
              .spacing = 0.22,
              .octaveBelow = 0.2f},
             {.frequencies = Midi({60}),
              .shape = {.amplitude = 0.45f,
                        .attack = 0.02f,
                        .decay = 0.6f,
                        .sustain = 0.3f,
                        .gate = 0.7f,
                        .release = 0.3f,
                        .pitchEnd = 0.94f,
                        .pitchTime = 0.5f,
                        .vibratoDepth = 0.006f,
                        .vibratoRate = 4.5f,
                        .timbre = &Triangle},
              .start = 0.22 * 2,
              .octaveBelow = 0.2f}},
    .roomWet = 0.22f,
    .roomSize = 0.5f,
};

// "Ta-da": a short lift-off chord, then the bright full chord with a ripple of bells.
constexpr double DaAt = 0.16;
const EffectDesign Unlock = {
    .peak = 0.42f,
    .runs =
        {{.frequencies = Midi({67, 71, 74}),
          .shape = {.amplitude = 0.22f,
                    .pan = -0.3f,
                    .attack = 0.008f,
                    .decay = 0.2f,
                    .sustain = 0.5f,
                    .gate = 0.11f,
                    .release = 0.04f,
                    .timbre = &Brass},
          .panStep = 0.3f},
         {.frequencies = Midi({72, 76, 79, 84}),
          .shape = {.amplitude = 0.22f,
                    .pan = -0.45f,
                    .attack = 0.012f,
                    .decay = 0.4f,
                    .sustain = 0.5f,
                    .gate = 0.75f,
                    .release = 0.25f,
                    .vibratoDepth = 0.004f,
                    .vibratoRate = 5.5f,
                    .timbre = &Brass},
          .start = DaAt,
          .panStep = 0.3f},
         {.frequencies = Midi({48}),
          .shape = {.amplitude = 0.35f,
                    .attack = 0.008f,
                    .decay = 0.5f,
                    .sustain = 0.3f,
                    .gate = 0.75f,
                    .release = 0.2f,
                    .timbre = &Bass},
          .start = DaAt},
         {.frequencies = Midi({96, 100, 103, 108}),
          .shape = {.amplitude = 0.07f, .pan = 0.6f, .decay = 0.3f, .gate = 0.5f, .release = 0.15f, .timbre = &Bell},
          .start = DaAt + 0.08,
          .spacing = 0.05,
          .panStep = -0.4f}},
    .roomWet = 0.22f,
    .roomSize = 0.55f,
};

// Each landing of a streak climbs the pentatonic scale and opens up a little brighter: a
// rubbery pluck that bends up into its note over a soft thump.
Score Bounce(int step)
{
    static const int notes[6] = {72, 74, 76, 79, 81, 84};
    static const std::array<Timbre, 6> plucks = []
    {
        std::array<Timbre, 6> made;
        for (int index = 0; index < 6; ++index)
        {
            const float brightness = static_cast<float>(index) / 5.0f;
            made[Index(index)] = {{1.0f, 1.0f, 0.0f},
                                  {2.0f, 0.18f + 0.22f * brightness, 0.07f},
                                  {3.0f, 0.04f + 0.12f * brightness, 0.04f},
                                  {4.0f, 0.02f + 0.06f * brightness, 0.025f}};
        }
        return made;
    }();
    const int index = std::clamp(step, 1, 6) - 1;
    return Make({
        .peak = 0.36f,
        .runs = {{.frequencies = Midi({notes[index]}),
                  .shape = {.amplitude = 0.7f,
                            .attack = 0.003f,
                            .decay = 0.11f,
                            .gate = 0.25f,
                            .release = 0.05f,
                            .pitchStart = 0.84f,
                            .pitchTime = 0.014f,
                            .timbre = &plucks[Index(index)]}},
                 {.frequencies = {95.0},
                  .shape = {.amplitude = 0.3f,
                            .attack = 0.002f,
                            .decay = 0.035f,
                            .gate = 0.06f,
                            .release = 0.02f,
                            .pitchStart = 1.8f,
                            .pitchTime = 0.015f}}},
        .roomWet = 0.12f,
        .roomSize = 0.3f,
    });
}

void AddCoinBlip(Score& score, double start, double firstNote, float amplitude, float pan, float ring)
{
    // The classic two-step coin: a quick note, then one a fourth up that rings, with a faint
    // sparkle two octaves above.
    const Tone low = {.frequency = MidiToHz(firstNote),
                      .amplitude = amplitude,
                      .pan = pan,
                      .attack = 0.002f,
                      .decay = 0.2f,
                      .gate = 0.055f,
                      .release = 0.015f,
                      .timbre = &SoftSquare};
    score.AddTone(start, low);
    Tone high = low;
    high.frequency = MidiToHz(firstNote + 5);
    high.decay = ring;
    high.gate = ring * 1.5f;
    high.release = ring * 0.5f;
    score.AddTone(start + 0.06, high);
    Tone sparkle = high;
    sparkle.frequency = MidiToHz(firstNote + 29);
    sparkle.amplitude = amplitude * 0.22f;
    sparkle.decay = ring * 0.5f;
    sparkle.timbre = &SineTone;
    score.AddTone(start + 0.065, sparkle);
}

Score CollectCoin()
{
    Score score = EffectScore(0.33f);
    AddCoinBlip(score, 0.0, 83.0, 0.5f, 0.0f, 0.12f);
    score.AddRoom(0.15f, 0.35f);
    return score;
}

Score Rewarded()
{
    // A shower of coins: blips scattered in time, pitch and place over a second.
    Score score = EffectScore(0.36f);
    Noise noise(2024);
    static const int notes[6] = {79, 81, 84, 86, 88, 91};
    for (int i = 0; i < 16; ++i)
    {
        const double at = 0.065 * i + noise.Range(0.0f, 0.025f);
        const int note = notes[noise.NextBits() % 6];
        // One draw a statement: the order of a call's arguments is the compiler's choice, and
        // every build must make the same shower.
        const float pan = noise.Range(-0.75f, 0.75f);
        const float amplitude = noise.Range(0.22f, 0.34f);
        AddCoinBlip(score, at, note, amplitude, pan, 0.09f);
    }
    score.AddRoom(0.2f, 0.45f);
    return score;
}

// Every effect by the name the game plays it by, in the order SoundSynth::EffectNames lists them.
struct NamedEffect
{
    const char* name;
    Score (*make)();
};

const NamedEffect Effects[] = {
    {"button", [] { return Make(Button); }},
    {"tick", [] { return Make(Tick); }},
    {"bounce_1", [] { return Bounce(1); }},
    {"bounce_2", [] { return Bounce(2); }},
    {"bounce_3", [] { return Bounce(3); }},
    {"bounce_4", [] { return Bounce(4); }},
    {"bounce_5", [] { return Bounce(5); }},
    {"bounce_6", [] { return Bounce(6); }},
    {"collect_coin", CollectCoin},
    {"change_color", [] { return Make(ChangeColor); }},
    {"completed_level", [] { return Make(CompletedLevel); }},
    {"level_failed", [] { return Make(LevelFailed); }},
    {"rewarded", Rewarded},
    {"unlock", [] { return Make(Unlock); }},
};

// ---- Music -----------------------------------------------------------------------------------

constexpr int StepsPerBar = 16; // sixteenth notes
constexpr int Bars = 8;

// One melody note of a bar, in sixteenths, its pitch in scale steps above the bar's chord root.
struct MotifNote
{
    int step;
    int length;
    int degree;
};

using Motif = std::vector<MotifNote>;

enum class BassPattern
{
    RootFifthQuarters,
    HalfNotes,
    Syncopated,
    OctaveEighths
};

enum class Drums
{
    KickShaker,
    SoftKick,
    KickSnareShaker,
    Full,
    Sparse
};

struct MusicStyle
{
    int bpm;
    int tonic;     // MIDI note of the key
    bool minor;    // natural minor, else major
    int chords[4]; // scale degree (0 = tonic) of each bar's chord; the four repeat
    const Timbre* lead;
    float leadDecay; // how long a melody note rings while held
    int leadCentre;  // MIDI note the tune stays around
    Motif call;      // bars 1 and 3 of each half
    Motif answer;    // bars 2 and 4 of the first half, bar 2 of the second
    Motif ending;    // the last bar, leading back to the top
    BassPattern bass;
    bool arpeggio;
    Drums drums;
};

const std::vector<MusicStyle>& Styles()
{
    static const std::vector<MusicStyle> styles = {
        // Sunny: C major, a bouncing kalimba tune over I-V-vi-IV.
        {.bpm = 116,
         .tonic = 60,
         .minor = false,
         .chords = {0, 4, 5, 3},
         .lead = &Kalimba,
         .leadDecay = 0.35f,
         .leadCentre = 76,
         .call = {{0, 3, 4}, {3, 1, 2}, {4, 2, 4}, {6, 2, 7}, {8, 4, 4}, {12, 2, 2}, {14, 2, 0}},
         .answer = {{0, 2, 2}, {2, 2, 4}, {4, 4, 5}, {8, 2, 4}, {10, 2, 2}, {12, 4, 0}},
         .ending = {{0, 2, 4}, {2, 2, 3}, {4, 2, 2}, {6, 2, 1}, {8, 8, 1}},
         .bass = BassPattern::RootFifthQuarters,
         .arpeggio = false,
         .drums = Drums::KickShaker},
        // Dreamy: A minor, slow bells over rippling arpeggios, i-VI-III-VII.
        {.bpm = 104,
         .tonic = 57,
         .minor = true,
         .chords = {0, 5, 2, 6},
         .lead = &Bell,
         .leadDecay = 0.6f,
         .leadCentre = 76,
         .call = {{0, 6, 4}, {6, 2, 2}, {8, 8, 0}},
         .answer = {{0, 4, 2}, {4, 4, 4}, {8, 4, 7}, {12, 4, 4}},
         .ending = {{0, 4, 4}, {4, 4, 2}, {8, 8, 1}},
         .bass = BassPattern::HalfNotes,
         .arpeggio = true,
         .drums = Drums::SoftKick},
        // Breezy: F major, a syncopated flute over I-vi-IV-V.
        {.bpm = 112,
         .tonic = 65,
         .minor = false,
         .chords = {0, 5, 3, 4},
         .lead = &Triangle,
         .leadDecay = 0.5f,
         .leadCentre = 77,
         .call = {{0, 2, 0}, {3, 3, 2}, {6, 2, 4}, {10, 2, 2}, {12, 4, 4}},
         .answer = {{2, 2, 4}, {4, 2, 5}, {6, 4, 4}, {10, 2, 2}, {12, 2, 1}, {14, 2, 0}},
         .ending = {{0, 3, 4}, {3, 3, 2}, {6, 2, 1}, {8, 8, 0}},
         .bass = BassPattern::Syncopated,
         .arpeggio = false,
         .drums = Drums::KickSnareShaker},
        // Playful: D major, short soft-square notes over I-vi-ii-V.
        {.bpm = 120,
         .tonic = 62,
         .minor = false,
         .chords = {0, 5, 1, 4},
         .lead = &SoftSquare,
         .leadDecay = 0.15f,
         .leadCentre = 78,
         .call = {{0, 1, 0}, {2, 1, 2}, {4, 1, 4}, {6, 1, 7}, {8, 2, 4}, {12, 2, 2}, {14, 1, 4}},
         .answer = {{0, 1, 7}, {2, 1, 4}, {4, 1, 5}, {6, 1, 4}, {8, 2, 2}, {10, 2, 0}, {12, 2, 2}},
         .ending = {{0, 1, 4}, {2, 1, 4}, {4, 1, 2}, {6, 1, 1}, {8, 4, 0}},
         .bass = BassPattern::OctaveEighths,
         .arpeggio = false,
         .drums = Drums::Full},
        // Calm: E minor, long gentle notes over i-iv-VI-VII.
        {.bpm = 100,
         .tonic = 64,
         .minor = true,
         .chords = {0, 3, 5, 6},
         .lead = &SineTone,
         .leadDecay = 0.9f,
         .leadCentre = 76,
         .call = {{0, 8, 4}, {8, 4, 2}, {12, 4, 0}},
         .answer = {{0, 4, 0}, {4, 4, 2}, {8, 8, 4}},
         .ending = {{0, 8, 2}, {8, 8, 1}},
         .bass = BassPattern::HalfNotes,
         .arpeggio = true,
         .drums = Drums::Sparse},
    };
    return styles;
}

// The MIDI note of a scale degree (0 = tonic; may be negative or beyond an octave).
int ScaleNote(const MusicStyle& style, int degree)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int inOctave = degree - octave * 7;
    return style.tonic + 12 * octave + (style.minor ? minor : major)[inOctave];
}

// Moves a note by octaves into [low, low + 12).
int Fold(int note, int low)
{
    while (note < low)
    {
        note += 12;
    }
    while (note >= low + 12)
    {
        note -= 12;
    }
    return note;
}

Score MusicScore(int number)
{
    const std::vector<MusicStyle>& styles = Styles();
    const int count = static_cast<int>(styles.size());
    const MusicStyle& style = styles[Index((number - 1) % count)];
    // Later numbers reuse the tunes a whole tone or two higher, so no two levels in a row share one.
    const int transpose = 2 * (((number - 1) / count) % 3);

    const int framesPerBeat = static_cast<int>(std::lround(Rate * 60.0 / style.bpm));
    const int beats = Bars * 4;
    // Every event sits on a whole frame of the grid, so the loop is exactly `beats` long and the
    // first beat of the next time round falls where the first beat did.
    const double stepSeconds = static_cast<double>(framesPerBeat) / 4.0 / Rate;
    Score score;
    score.frames = framesPerBeat * beats;
    score.wrap = true;
    score.AddRoom(0.2f, 0.55f);
    score.peak = 0.6f;
    score.framesPerBeat = framesPerBeat;
    score.beats = beats;
    score.noiseSeed = static_cast<std::uint32_t>(number) * 7919u;

    auto at = [&](int bar, int step) { return (bar * StepsPerBar + step) * stepSeconds; };
    auto hz = [&](int note) { return MidiToHz(note + transpose); };

    for (int bar = 0; bar < Bars; ++bar)
    {
        const int chordDegree = style.chords[bar % 4];

        // Pad: the triad in close position around middle C, two slightly detuned voices.
        for (int tone = 0; tone < 3; ++tone)
        {
            const int note = Fold(ScaleNote(style, chordDegree + 2 * tone), 55);
            for (int voice = 0; voice < 2; ++voice)
            {
                Tone pad;
                pad.frequency = hz(note) * (voice == 0 ? 0.9977 : 1.0023);
                pad.amplitude = 0.055f;
                pad.pan = voice == 0 ? -0.45f : 0.45f;
                pad.attack = 0.25f;
                pad.decay = 1.0f;
                pad.sustain = 0.7f;
                pad.gate = static_cast<float>(StepsPerBar * stepSeconds - 0.1);
                pad.release = 0.25f;
                pad.timbre = &WarmPad;
                score.AddTone(at(bar, 0), pad);
            }
        }

        // Bass.
        const int root = Fold(ScaleNote(style, chordDegree), 36);
        const int fifth = root + (ScaleNote(style, chordDegree + 4) - ScaleNote(style, chordDegree));
        auto bassNote = [&](int step, int length, int note)
        {
            Tone bass;
            bass.frequency = hz(note);
            bass.amplitude = 0.34f;
            bass.attack = 0.006f;
            bass.decay = 0.25f;
            bass.sustain = 0.35f;
            bass.gate = static_cast<float>(length * stepSeconds * 0.9);
            bass.release = 0.06f;
            bass.timbre = &Bass;
            score.AddTone(at(bar, step), bass);
        };
        switch (style.bass)
        {
        case BassPattern::RootFifthQuarters:
            bassNote(0, 4, root);
            bassNote(4, 4, root);
            bassNote(8, 4, fifth);
            bassNote(12, 4, root);
            break;
        case BassPattern::HalfNotes:
            bassNote(0, 8, root);
            bassNote(8, 8, fifth);
            break;
        case BassPattern::Syncopated:
            bassNote(0, 6, root);
            bassNote(6, 2, root);
            bassNote(8, 6, fifth);
            bassNote(14, 2, root + 12);
            break;
        case BassPattern::OctaveEighths:
            for (int step = 0; step < StepsPerBar; step += 2)
            {
                bassNote(step, 2, (step / 2) % 2 == 0 ? root : root + 12);
            }
            break;
        }

        // Arpeggio: the chord rippling in sixteenths an octave above the pad.
        if (style.arpeggio)
        {
            static const int shape[4] = {0, 1, 2, 1};
            for (int step = 0; step < StepsPerBar; ++step)
            {
                Tone ripple;
                const int toneIndex = (step % 8 == 7) ? 3 : shape[step % 4];
                ripple.frequency = hz(Fold(ScaleNote(style, chordDegree + 2 * toneIndex), 67));
                ripple.amplitude = 0.07f;
                ripple.pan = step % 2 == 0 ? -0.35f : 0.35f;
                ripple.attack = 0.003f;
                ripple.decay = 0.12f;
                ripple.gate = static_cast<float>(stepSeconds);
                ripple.release = 0.08f;
                ripple.timbre = &Kalimba;
                score.AddTone(at(bar, step), ripple);
            }
        }

        // Melody: the motif follows the chord, so the same little figure turns a new colour on
        // every change. The second half doubles it softly an octave up.
        const Motif& motif = bar == Bars - 1 ? style.ending : (bar % 2 == 0 ? style.call : style.answer);
        int chordRoot = ScaleNote(style, chordDegree);
        int rootDegree = chordDegree;
        while (chordRoot < style.leadCentre - 7)
        {
            rootDegree += 7;
            chordRoot = ScaleNote(style, rootDegree);
        }
        while (chordRoot >= style.leadCentre + 5)
        {
            rootDegree -= 7;
            chordRoot = ScaleNote(style, rootDegree);
        }
        for (const MotifNote& m : motif)
        {
            Tone lead;
            lead.frequency = hz(ScaleNote(style, rootDegree + m.degree));
            lead.amplitude = 0.26f;
            lead.pan = 0.1f;
            lead.attack = style.lead == &SineTone ? 0.03f : 0.005f;
            lead.decay = style.leadDecay;
            lead.sustain = style.lead == &Triangle || style.lead == &SineTone ? 0.5f : 0.0f;
            lead.gate = static_cast<float>(m.length * stepSeconds * 0.92);
            lead.release = 0.09f;
            lead.vibratoDepth = style.lead == &Triangle ? 0.004f : 0.0f;
            lead.timbre = style.lead;
            score.AddTone(at(bar, m.step), lead);
            if (bar >= Bars / 2)
            {
                Tone upper = lead;
                upper.frequency *= 2.0;
                upper.amplitude = 0.07f;
                upper.pan = -0.3f;
                upper.timbre = &Bell;
                score.AddTone(at(bar, m.step), upper);
            }
        }

        // Drums: a soft kick, a shaker, a brushed snare.
        auto kick = [&](int step, float amplitude)
        {
            Tone k;
            k.frequency = 50.0;
            k.amplitude = amplitude;
            k.attack = 0.002f;
            k.decay = 0.11f;
            k.gate = 0.18f;
            k.release = 0.04f;
            k.pitchStart = 2.6f;
            k.pitchTime = 0.03f;
            score.AddTone(at(bar, step), k);
        };
        auto shaker = [&](int step, float amplitude)
        {
            Hiss h;
            h.amplitude = amplitude;
            h.pan = step % 4 == 2 ? 0.3f : -0.2f;
            h.attack = 0.003f;
            h.decay = 0.018f;
            h.highpass = 6000.0f;
            h.lowpass = 14000.0f;
            score.AddHiss(at(bar, step), h);
        };
        auto snare = [&](int step)
        {
            Hiss h;
            h.amplitude = 0.22f;
            h.attack = 0.002f;
            h.decay = 0.06f;
            h.highpass = 1200.0f;
            h.lowpass = 7000.0f;
            score.AddHiss(at(bar, step), h);
            Tone body;
            body.frequency = 185.0;
            body.amplitude = 0.1f;
            body.decay = 0.04f;
            body.gate = 0.06f;
            body.release = 0.02f;
            score.AddTone(at(bar, step), body);
        };
        switch (style.drums)
        {
        case Drums::KickShaker:
            kick(0, 0.45f);
            kick(8, 0.4f);
            for (int step = 2; step < StepsPerBar; step += 4)
            {
                shaker(step, 0.22f);
            }
            break;
        case Drums::SoftKick:
            kick(0, 0.35f);
            kick(10, 0.25f);
            break;
        case Drums::KickSnareShaker:
            kick(0, 0.45f);
            kick(7, 0.3f);
            kick(8, 0.4f);
            snare(4);
            snare(12);
            for (int step = 2; step < StepsPerBar; step += 4)
            {
                shaker(step, 0.18f);
            }
            break;
        case Drums::Full:
            kick(0, 0.45f);
            kick(8, 0.45f);
            snare(4);
            snare(12);
            for (int step = 0; step < StepsPerBar; step += 2)
            {
                shaker(step, step % 4 == 2 ? 0.2f : 0.1f);
            }
            break;
        case Drums::Sparse:
            kick(0, 0.3f);
            shaker(8, 0.12f);
            break;
        }
    }

    return score;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
    }
}

} // namespace

// ---- Clips by name ---------------------------------------------------------------------------

float SynthSound::Seconds() const { return static_cast<float>(Frames()) / SoundSynth::SampleRate; }

const std::vector<std::string>& SoundSynth::EffectNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all;
        for (const NamedEffect& effect : Effects)
        {
            all.emplace_back(effect.name);
        }
        return all;
    }();
    return names;
}

bool SoundSynth::ParseMusicName(const std::string& clipName, int& number)
{
    return Engine::ParseMusicName(clipName, number);
}

std::vector<std::uint8_t> SoundSynth::EncodeWav(const SynthSound& sound)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* text)
    {
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<std::uint8_t>(text[i]));
        }
    };
    tag("RIFF");
    PutLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, Channels, 2);
    PutLe(out, SampleRate, 4);
    PutLe(out, SampleRate * Channels * 2, 4);
    PutLe(out, Channels * 2, 2);
    PutLe(out, 16, 2);
    tag("data");
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : sound.samples)
    {
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

// The score of a clip name; false for a name the game has no sound for.
bool ScoreFor(const std::string& clipName, Score& score)
{
    for (const NamedEffect& effect : Effects)
    {
        if (clipName == effect.name)
        {
            score = effect.make();
            return true;
        }
    }
    if (int number = 0; SoundSynth::ParseMusicName(clipName, number))
    {
        score = MusicScore(number);
    }
    else
    {
        return false;
    }
    return true;
}

// ---- Making a loop in stretches --------------------------------------------------------------

namespace
{

// A music loop made a stretch of frames at a time, so it is never held as a whole float canvas
// (twice the size of its samples), nor, when it is played as it is made, as a whole at all.
// Each stretch adds up the notes that sound in it in the score's order, so every frame sums
// exactly as on a canvas. A note sounds as a voice, made stretch by stretch from where it
// starts until it dies away. A note that runs past the loop's end sounds twice: its head up to
// the end, and its tail from the loop's start, made by a second voice that first runs through
// the head unheard. The room hears the whole loop once to fill up, then again from that same
// state to find the loudest moment; the samples are then written from that state too, every time
// round, so the last bar's reverb rings into the first bar exactly as on a held loop.
class LoopMaker
{
  public:
    explicit LoopMaker(Score played) : score(std::move(played)) {}

    // Hears the loop through twice (the room, then the loudest moment). False, with nothing to
    // play, for a silent loop or a score with a note longer than the whole loop (`tooLong` says
    // which), or once `cancel` is set, which is looked at every stretch.
    bool Prepare(bool& tooLong, const std::atomic<bool>* cancel = nullptr)
    {
        tooLong = false;
        const int frames = score.frames;
        const std::size_t count = score.strokes.size();
        firsts.assign(count, 0);
        lengths.assign(count, 0);
        noises.assign(count, Noise(0));
        Noise noise(score.noiseSeed);
        for (std::size_t k = 0; k < count; ++k)
        {
            const Score::Stroke& stroke = score.strokes[k];
            firsts[k] = FramesFor(stroke.start) % frames;
            if (stroke.hiss)
            {
                lengths[k] = HissFrames(stroke.noise);
                noises[k] = noise;
                for (int i = 0; i < lengths[k]; ++i)
                {
                    noise.NextBits();
                }
            }
            else
            {
                lengths[k] = ToneFrames(stroke.tone);
            }
            if (lengths[k] > frames)
            {
                tooLong = true;
                return false;
            }
        }
        heads.clear();
        heads.resize(count);
        tails.clear();
        tails.resize(count);
        values.assign(Stretch, 0.0f);
        left.assign(Stretch, 0.0f);
        right.assign(Stretch, 0.0f);
        room = score.roomWet > 0.0f;
        filled = Room(frames, true, score.roomWet, score.roomSize);
        heard = filled;

        float loudest = 0.0f;
        // The first time round only fills the room; the second finds the loudest moment.
        for (int pass = room ? 0 : 1; pass < 2; ++pass)
        {
            Restart();
            for (int from = 0; from < frames; from += Stretch)
            {
                if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
                {
                    return false;
                }
                const int n = Sound(from, std::min(frames, from + Stretch));
                if (room)
                {
                    (pass == 0 ? filled : heard).Hear(left.data(), right.data(), n, pass > 0);
                }
                if (pass == 1)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        loudest = std::max({loudest, std::fabs(left[Index(i)]), std::fabs(right[Index(i)])});
                    }
                }
            }
        }
        if (loudest <= 0.0f)
        {
            return false; // a silent loop makes no clip
        }
        gain = score.peak / loudest;
        Restart();
        return true;
    }

    int Frames() const { return score.frames; }

    // The next `count` frames of the loop as interleaved 16-bit samples; past the loop's end it
    // runs on from the start, as a held loop played round does. Prepare must have said true.
    void Write(std::int16_t* out, int count)
    {
        while (count > 0)
        {
            if (at == score.frames)
            {
                Restart();
            }
            const int n = Sound(at, std::min({score.frames, at + Stretch, at + count}));
            if (room)
            {
                heard.Hear(left.data(), right.data(), n, true);
            }
            for (int i = 0; i < n; ++i)
            {
                out[2 * i] =
                    static_cast<std::int16_t>(std::lround(std::clamp(left[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f));
                out[2 * i + 1] =
                    static_cast<std::int16_t>(std::lround(std::clamp(right[Index(i)] * gain, -1.0f, 1.0f) * 32767.0f));
            }
            out += 2 * n;
            count -= n;
            at += n;
        }
    }

    // Back to the loop's first frame.
    void Rewind() { Restart(); }

  private:
    // Frames a stretch: small, since a stream keeps its buffers for as long as it plays.
    static constexpr int Stretch = 4096;

    // One voice of a stroke; empty once it has sounded its part.
    struct Voice
    {
        std::unique_ptr<ToneVoice> tone;
        std::unique_ptr<HissVoice> hiss;
        float gainL = 0.0f;
        float gainR = 0.0f;

        bool Sounding() const { return tone != nullptr || hiss != nullptr; }
        int Next(float* out, int wanted) { return tone != nullptr ? tone->Next(out, wanted) : hiss->Next(out, wanted); }
    };

    void Start(Voice& voice, std::size_t k)
    {
        const Score::Stroke& stroke = score.strokes[k];
        if (stroke.hiss)
        {
            voice.hiss = std::make_unique<HissVoice>(stroke.noise, noises[k]);
            PanGains(stroke.noise.pan, voice.gainL, voice.gainR);
        }
        else
        {
            voice.tone = std::make_unique<ToneVoice>(stroke.tone);
            PanGains(stroke.tone.pan, voice.gainL, voice.gainR);
        }
    }

    // The state at the loop's first frame, each time round: no head sounding, every tail that
    // runs over the start run through its head unheard, the room as the first time round left it.
    void Restart()
    {
        const int frames = score.frames;
        for (std::size_t k = 0; k < heads.size(); ++k)
        {
            heads[k] = Voice();
            tails[k] = Voice();
            if (firsts[k] + lengths[k] > frames)
            {
                Start(tails[k], k);
                for (int skip = frames - firsts[k]; skip > 0 && tails[k].Sounding();)
                {
                    const int step = std::min(skip, Stretch);
                    skip -= step;
                    if (tails[k].Next(values.data(), step) < step)
                    {
                        tails[k] = Voice();
                    }
                }
            }
        }
        heard = filled;
        at = 0;
    }

    // Adds the voice's next values to loop frames [begin, end) of the stretch from `from`, and
    // lets it go when that was its last or it died away.
    void Add(Voice& voice, int from, int begin, int end, bool last)
    {
        const int wanted = end - begin;
        const int got = voice.Next(values.data(), wanted);
        for (int i = 0; i < got; ++i)
        {
            left[Index(begin - from + i)] += values[Index(i)] * voice.gainL;
            right[Index(begin - from + i)] += values[Index(i)] * voice.gainR;
        }
        if (got < wanted || last)
        {
            voice = Voice();
        }
    }

    // The dry sum of loop frames [from, to) into left and right; the frame count.
    int Sound(int from, int to)
    {
        const int frames = score.frames;
        const int n = to - from;
        std::fill(left.begin(), left.begin() + n, 0.0f);
        std::fill(right.begin(), right.begin() + n, 0.0f);
        for (std::size_t k = 0; k < heads.size(); ++k)
        {
            const int first = firsts[k];
            const int last = first + lengths[k];
            if (tails[k].Sounding() && from < last - frames)
            {
                const int end = std::min(to, last - frames);
                Add(tails[k], from, from, end, end == last - frames);
            }
            if (first >= from && first < to && !heads[k].Sounding())
            {
                Start(heads[k], k);
            }
            if (heads[k].Sounding())
            {
                const int end = std::min({to, last, frames});
                Add(heads[k], from, std::max(from, first), end, end == std::min(last, frames));
            }
        }
        return n;
    }

    Score score;
    // Where each stroke starts on the loop, how long it lasts at most, and for a noise, the
    // generator as the strokes before it leave it.
    std::vector<int> firsts;
    std::vector<int> lengths;
    std::vector<Noise> noises;
    std::vector<Voice> heads;
    std::vector<Voice> tails;
    std::vector<float> values;
    std::vector<float> left;
    std::vector<float> right;
    bool room = false;
    // The room as the first time round leaves it, and as it hears the loop now.
    Room filled{0, true, 0.0f, 0.0f};
    Room heard{0, true, 0.0f, 0.0f};
    float gain = 0.0f;
    int at = 0;
};

// The held loop: the stream's frames once round.
bool MakeLoop(Score score, SynthSound& made, bool& tooLong)
{
    const int framesPerBeat = score.framesPerBeat;
    const int beats = score.beats;
    LoopMaker maker(std::move(score));
    made = SynthSound();
    made.loops = true;
    if (!maker.Prepare(tooLong))
    {
        return !tooLong;
    }
    made.samples.resize(static_cast<std::size_t>(maker.Frames()) * 2);
    maker.Write(made.samples.data(), maker.Frames());
    made.framesPerBeat = framesPerBeat;
    made.beats = beats;
    return true;
}

} // namespace

SynthSound SoundSynth::Synthesize(const std::string& clipName)
{
    // A music loop is made in stretches, in far less memory than on a canvas: the same samples.
    if (int number = 0; ParseMusicName(clipName, number))
    {
        Score score;
        SynthSound made;
        bool tooLong = false;
        if (ScoreFor(clipName, score) && score.frames > 0 && MakeLoop(std::move(score), made, tooLong))
        {
            return made;
        }
    }
    Job job(clipName);
    while (!job.Advance(1e9))
    {
    }
    return job.Take();
}

// ---- Playing a loop as it is made ------------------------------------------------------------

struct SoundSynth::MusicStream::State
{
    std::string name;
    bool ready = false;
    std::unique_ptr<LoopMaker> maker;
    // A score no stream can make (a note longer than the loop) is played from its held loop.
    SynthSound held;
    int at = 0;
};

SoundSynth::MusicStream::MusicStream(const std::string& clipName) : state(std::make_unique<State>())
{
    state->name = clipName;
}

SoundSynth::MusicStream::~MusicStream() = default;
SoundSynth::MusicStream::MusicStream(MusicStream&&) noexcept = default;
SoundSynth::MusicStream& SoundSynth::MusicStream::operator=(MusicStream&&) noexcept = default;

const std::string& SoundSynth::MusicStream::Name() const { return state->name; }

bool SoundSynth::MusicStream::Ready() const { return state->ready; }

bool SoundSynth::MusicStream::Prepare(const std::atomic<bool>* cancel)
{
    State& stream = *state;
    if (stream.ready)
    {
        return true;
    }
    Score score;
    if (int number = 0; !ParseMusicName(stream.name, number) || !ScoreFor(stream.name, score) || score.frames <= 0)
    {
        return false;
    }
    stream.maker = std::make_unique<LoopMaker>(std::move(score));
    bool tooLong = false;
    if (stream.maker->Prepare(tooLong, cancel))
    {
        stream.ready = true;
        return true;
    }
    stream.maker.reset();
    if (tooLong && (cancel == nullptr || !cancel->load()))
    {
        stream.held = Synthesize(stream.name);
        stream.ready = !stream.held.Empty();
    }
    return stream.ready;
}

int SoundSynth::MusicStream::Frames() const
{
    if (!state->ready)
    {
        return 0;
    }
    return state->maker != nullptr ? state->maker->Frames() : state->held.Frames();
}

void SoundSynth::MusicStream::Read(std::int16_t* samples, int frames)
{
    State& stream = *state;
    if (!stream.ready || frames <= 0)
    {
        return;
    }
    if (stream.maker != nullptr)
    {
        stream.maker->Write(samples, frames);
        return;
    }
    const int length = stream.held.Frames();
    while (frames > 0)
    {
        const int run = std::min(frames, length - stream.at);
        std::memcpy(samples, stream.held.samples.data() + 2 * static_cast<std::size_t>(stream.at),
                    static_cast<std::size_t>(run) * 2 * sizeof(std::int16_t));
        samples += 2 * run;
        frames -= run;
        stream.at = (stream.at + run) % length;
    }
}

void SoundSynth::MusicStream::Rewind()
{
    if (state->maker != nullptr)
    {
        state->maker->Rewind();
    }
    state->at = 0;
}

// ---- Making a clip in slices -----------------------------------------------------------------

struct SoundSynth::Job::State
{
    std::string name;
    bool done = false;
    SynthSound sound;
    Score score;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Noise> noise;
    std::unique_ptr<Room> room;
    std::size_t next = 0;
    int scanned = 0;
    float loudest = 0.0f;
    int written = 0;
};

SoundSynth::Job::Job(const std::string& clipName) : state(std::make_unique<State>())
{
    state->name = clipName;
    if (ScoreFor(clipName, state->score))
    {
        state->canvas = std::make_unique<Canvas>(state->score.frames, state->score.wrap);
        state->noise = std::make_unique<Noise>(state->score.noiseSeed);
    }
    else
    {
        state->done = true; // silence
    }
}

SoundSynth::Job::~Job() = default;
SoundSynth::Job::Job(Job&&) noexcept = default;
SoundSynth::Job& SoundSynth::Job::operator=(Job&&) noexcept = default;

const std::string& SoundSynth::Job::Name() const { return state->name; }

bool SoundSynth::Job::Done() const { return state->done; }

bool SoundSynth::Job::Advance(double seconds)
{
    State& job = *state;
    if (job.done)
    {
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // About a millisecond or two of room at a time in a browser; notes go one at a time.
    constexpr int RoomSlice = 16384;
    Canvas& canvas = *job.canvas;
    do
    {
        if (job.next < job.score.strokes.size())
        {
            const Score::Stroke& stroke = job.score.strokes[job.next++];
            if (stroke.hiss)
            {
                AddHiss(canvas, stroke.start, stroke.noise, *job.noise);
            }
            else
            {
                AddTone(canvas, stroke.start, stroke.tone);
            }
            continue;
        }
        if (job.score.roomWet > 0.0f)
        {
            if (job.room == nullptr)
            {
                job.room = std::make_unique<Room>(canvas, job.score.roomWet, job.score.roomSize);
            }
            if (!job.room->Run(canvas, RoomSlice))
            {
                continue;
            }
        }
        if (!job.score.wrap)
        {
            // An effect's canvas is a few seconds long: it is finished in one go.
            job.sound = Finish(canvas, job.score.peak);
            job.done = true;
            job.canvas.reset();
            job.room.reset();
            job.score.strokes.clear();
            return true;
        }
        // Finish's two passes (the peak, then the samples), a stretch at a time.
        const int frames = canvas.Frames();
        if (job.scanned < frames)
        {
            const int end = std::min(frames, job.scanned + RoomSlice * 4);
            for (int i = job.scanned; i < end; ++i)
            {
                job.loudest =
                    std::max({job.loudest, std::fabs(canvas.left[Index(i)]), std::fabs(canvas.right[Index(i)])});
            }
            job.scanned = end;
            continue;
        }
        if (job.loudest > 0.0f && job.written < frames)
        {
            const int end = std::min(frames, job.written + RoomSlice * 2);
            ToSamplesInPlace(canvas, job.score.peak / job.loudest, job.written, end);
            job.written = end;
            if (end == frames)
            {
                // The right side is spent; the clip is copied out of the left side's bytes, so
                // the loop is never held as floats and as samples at once.
                std::vector<float>().swap(canvas.right);
                job.sound.samples.resize(static_cast<std::size_t>(frames) * 2);
                std::memcpy(job.sound.samples.data(), canvas.left.data(), job.sound.samples.size() * 2);
            }
            continue;
        }
        job.sound.loops = true;
        job.sound.framesPerBeat = job.score.framesPerBeat;
        job.sound.beats = job.score.beats;
        if (job.sound.samples.empty())
        {
            // A silent canvas makes no clip, as Finish makes none.
            job.sound = SynthSound();
            job.sound.loops = true;
        }
        job.done = true;
        job.canvas.reset();
        job.room.reset();
        job.score.strokes.clear();
        return true;
    } while (Clock::now() < until);
    return false;
}

SynthSound SoundSynth::Job::Take()
{
    SynthSound taken = std::move(state->sound);
    state->sound = SynthSound();
    return taken;
}

} // namespace Lumora
