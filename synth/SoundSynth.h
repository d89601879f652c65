#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumora
{

// One synthesised clip: 16-bit stereo PCM at SoundSynth::SampleRate, left and right interleaved.
struct SynthSound
{
    std::vector<std::int16_t> samples;
    // Music: the end runs straight into the start, so the clip is meant to be played looping.
    bool loops = false;
    // The musical grid of a loop (zero for effects): the loop is exactly `beats` beats long.
    int framesPerBeat = 0;
    int beats = 0;

    bool Empty() const { return samples.empty(); }
    int Frames() const { return static_cast<int>(samples.size() / 2); }
    float Seconds() const;
};

// Makes every sound of the game from nothing but arithmetic, so the game ships no audio files
// and sounds the same on every machine: the same name always gives the same samples. Nothing
// here touches an audio device, so any host (desktop or browser) can feed the samples to its
// own output.
//
// Effects: "button", "tick", "bounce_1" .. "bounce_6" (a landing streak, each a step higher and
// brighter than the one before), "collect_coin", "change_color", "completed_level",
// "level_failed", "rewarded", "unlock". Music: "music_N" for N from 1 to 99, a few bars looping
// seamlessly; the first five are each their own key, tempo and tune, later numbers reuse them
// transposed.
class SoundSynth
{
  public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    // Empty for a name the game has no sound for.
    static SynthSound Synthesize(const std::string& clipName);

    // Every effect name above, in the order listed.
    static const std::vector<std::string>& EffectNames();
    // True for "music_N" (1 <= N <= 99, no leading zero); `number` receives N.
    static bool ParseMusicName(const std::string& clipName, int& number);

    // One clip made a slice at a time, for a host that may not stall a frame for a music loop
    // (the browser has no thread to make it on). Gives the same samples as Synthesize.
    //
    //     SoundSynth::Job job("music_3");
    //     while (!job.Advance(0.004)) { /* next frame */ }
    //     SynthSound music = job.Take();
    class Job
    {
      public:
        explicit Job(const std::string& clipName);
        ~Job();
        Job(Job&&) noexcept;
        Job& operator=(Job&&) noexcept;

        // Works for about `seconds` (at least one step); true once the clip is made.
        bool Advance(double seconds);
        bool Done() const;
        const std::string& Name() const;
        // The made clip, once Done; empty for a name the game has no sound for.
        SynthSound Take();

      private:
        struct State;
        std::unique_ptr<State> state;
    };

    // A music loop played as it is made, never held whole: the frames of Synthesize's loop,
    // round and round, the seam included. Prepare hears the loop through twice (the room fills
    // up, the loudest moment is found), which takes a while; after that Read makes only the frames
    // it gives, and the stream holds a few stretches of the music, not the loop.
    //
    //     SoundSynth::MusicStream stream("music_3");
    //     if (stream.Prepare()) { stream.Read(samples, 1024); /* ... and on, forever */ }
    class MusicStream
    {
      public:
        explicit MusicStream(const std::string& clipName);
        ~MusicStream();
        MusicStream(MusicStream&&) noexcept;
        MusicStream& operator=(MusicStream&&) noexcept;

        // False, with nothing to play, for a name that is no music or a loop that is silent, or
        // once `cancel` is set (it is looked at every few thousand frames); it may then be asked
        // again.
        bool Prepare(const std::atomic<bool>* cancel = nullptr);
        bool Ready() const;
        const std::string& Name() const;
        // The loop's length in frames, once ready.
        int Frames() const;
        // The next `frames` stereo frames, left and right interleaved; past the loop's end the
        // stream runs on from its start. Nothing is written until the stream is ready.
        void Read(std::int16_t* samples, int frames);
        // Back to the loop's first frame.
        void Rewind();

      private:
        struct State;
        std::unique_ptr<State> state;
    };

    // The sound as a RIFF WAVE file (PCM, 16-bit, stereo), the form audio libraries and browsers load.
    static std::vector<std::uint8_t> EncodeWav(const SynthSound& sound);
};

} // namespace Lumora
