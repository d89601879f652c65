#include "synth/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Left and right averaged, in [-1, 1).
std::vector<double> Mono(const SynthSound& sound, int firstFrame = 0, int frames = -1)
{
    const int end = frames < 0 ? sound.Frames() : std::min(sound.Frames(), firstFrame + frames);
    std::vector<double> mono;
    for (int i = firstFrame; i < end; ++i)
    {
        mono.push_back(
            (sound.samples[static_cast<std::size_t>(2 * i)] + sound.samples[static_cast<std::size_t>(2 * i + 1)]) /
            65536.0);
    }
    return mono;
}

double Rms(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
    {
        sum += v * v;
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The power-weighted mean frequency of the signal, from how fast it changes against how loud
// it is (for a pure tone of f Hz this is f): higher notes and brighter timbres both raise it.
double BrightnessHz(const std::vector<double>& x)
{
    double power = 0.0;
    double slope = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        power += x[i] * x[i];
        slope += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    if (power <= 0.0)
    {
        return 0.0;
    }
    return 2.0 * std::asin(std::min(1.0, std::sqrt(slope / power) / 2.0)) * SoundSynth::SampleRate / (2.0 * Pi);
}

// Each clip made once for the whole program: a music loop takes a while in a sanitiser build.
const SynthSound& Made(const std::string& name)
{
    static std::map<std::string, SynthSound> made;
    auto found = made.find(name);
    if (found == made.end())
    {
        found = made.emplace(name, SoundSynth::Synthesize(name)).first;
    }
    return found->second;
}

int PeakSample(const SynthSound& sound)
{
    int peak = 0;
    for (std::int16_t s : sound.samples)
    {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

std::vector<std::string> LevelTableMusic()
{
    std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    if (const char* source = std::getenv("LUMORA_SOURCE_DIR"))
    {
        data = std::filesystem::path(source) / "data";
    }
    std::ifstream file(data / "levels.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::set<std::string> names;
    for (const nlohmann::json& level : table.at("levels"))
    {
        names.insert(level.at("musicClip").get<std::string>());
    }
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

TEST(SoundSynth, EveryEffectIsAudibleUnclippedAndOfItsKindOfLength)
{
    struct Case
    {
        const char* name;
        float minSeconds;
        float maxSeconds;
    };
    const Case cases[] = {
        {"button", 0.03f, 0.15f},     {"tick", 0.02f, 0.1f},           {"bounce_1", 0.15f, 0.9f},
        {"bounce_2", 0.15f, 0.9f},    {"bounce_3", 0.15f, 0.9f},       {"bounce_4", 0.15f, 0.9f},
        {"bounce_5", 0.15f, 0.9f},    {"bounce_6", 0.15f, 0.9f},       {"collect_coin", 0.2f, 1.0f},
        {"change_color", 0.5f, 2.5f}, {"completed_level", 1.0f, 3.5f}, {"level_failed", 0.8f, 3.5f},
        {"rewarded", 0.8f, 3.0f},     {"unlock", 0.8f, 3.0f},
    };
    ASSERT_EQ(std::size(cases), SoundSynth::EffectNames().size());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SynthSound& sound = Made(c.name);
        EXPECT_FALSE(sound.loops);
        EXPECT_EQ(sound.samples.size() % 2, 0u);
        EXPECT_GE(sound.Seconds(), c.minSeconds);
        EXPECT_LE(sound.Seconds(), c.maxSeconds);
        const int peak = PeakSample(sound);
        // Loud enough to hear, short of full scale: nothing was clipped on the way to 16 bits.
        EXPECT_GT(peak, 32767 / 6);
        EXPECT_LT(peak, 32767 * 95 / 100);
        EXPECT_GT(Rms(Mono(sound)), 0.02);
        // Starts and ends at rest, so a clip never clicks on or off.
        EXPECT_LT(std::abs(sound.samples.front()), 400);
        EXPECT_LT(std::abs(sound.samples.back()), 100);
        EXPECT_LT(std::abs(sound.samples[sound.samples.size() - 2]), 100);
    }
}

TEST(SoundSynth, TheLandingStreakClimbsInPitchAndBrightness)
{
    double previous = 0.0;
    for (int i = 1; i <= 6; ++i)
    {
        const SynthSound& bounce = Made("bounce_" + std::to_string(i));
        // The body of the note, past the bend into it.
        const double brightness = BrightnessHz(Mono(bounce, SoundSynth::SampleRate / 50, SoundSynth::SampleRate / 8));
        EXPECT_GT(brightness, previous * 1.05) << "bounce_" << i;
        previous = brightness;
    }
}

TEST(SoundSynth, NoTwoEffectsSoundAlike)
{
    struct Print
    {
        std::string name;
        double seconds;
        double brightness;
    };
    std::vector<Print> prints;
    for (const std::string& name : SoundSynth::EffectNames())
    {
        const SynthSound& sound = Made(name);
        prints.push_back({name, sound.Seconds(), BrightnessHz(Mono(sound))});
    }
    for (std::size_t a = 0; a < prints.size(); ++a)
    {
        for (std::size_t b = a + 1; b < prints.size(); ++b)
        {
            const double lengthGap =
                std::fabs(prints[a].seconds - prints[b].seconds) / std::max(prints[a].seconds, prints[b].seconds);
            const double brightnessGap = std::fabs(prints[a].brightness - prints[b].brightness) /
                                         std::max(prints[a].brightness, prints[b].brightness);
            EXPECT_TRUE(lengthGap > 0.1 || brightnessGap > 0.05)
                << prints[a].name << " and " << prints[b].name << ": " << prints[a].seconds << " s / "
                << prints[a].brightness << " Hz against " << prints[b].seconds << " s / " << prints[b].brightness
                << " Hz";
        }
    }
}

TEST(SoundSynth, EveryMusicOfTheLevelTableIsAWholeNumberOfBarsThatLoopsWithoutASeam)
{
    const std::vector<std::string> names = LevelTableMusic();
    ASSERT_FALSE(names.empty());
    std::set<int> tempos;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const SynthSound& music = Made(name);
        ASSERT_FALSE(music.Empty());
        EXPECT_TRUE(music.loops);
        EXPECT_EQ(music.beats % 4, 0);
        EXPECT_EQ(music.Frames(), music.beats * music.framesPerBeat);
        tempos.insert(music.framesPerBeat);
        const double bpm = 60.0 * SoundSynth::SampleRate / music.framesPerBeat;
        EXPECT_GE(bpm, 95.0);
        EXPECT_LE(bpm, 125.0);
        EXPECT_GE(music.Seconds(), 8.0f);
        EXPECT_LE(music.Seconds(), 20.0f);
        EXPECT_LT(PeakSample(music), 32767 * 95 / 100);

        const std::vector<double> mono = Mono(music);
        // No dead stretch anywhere in the loop.
        for (int second = 0; second + 1 <= static_cast<int>(music.Seconds()); ++second)
        {
            const std::vector<double> window(mono.begin() + second * SoundSynth::SampleRate,
                                             mono.begin() + (second + 1) * SoundSynth::SampleRate);
            EXPECT_GT(Rms(window), 0.03) << "second " << second;
        }
        // Across the seam the waveform goes on as smoothly as it usually does inside the loop:
        // each sample is about where the two before it point. A loop whose start had not heard
        // the tails of its last bar would jump there from nothing.
        auto miss = [&](std::size_t at, std::size_t back1, std::size_t back2)
        { return std::fabs(mono[at] - (2.0 * mono[back1] - mono[back2])); };
        std::vector<double> misses;
        for (std::size_t i = 2; i < mono.size(); ++i)
        {
            misses.push_back(miss(i, i - 1, i - 2));
        }
        std::nth_element(misses.begin(), misses.begin() + static_cast<std::ptrdiff_t>(misses.size() / 2), misses.end());
        const double usualMiss = misses[misses.size() / 2];
        const std::size_t last = mono.size() - 1;
        EXPECT_LE(miss(0, last, last - 1), usualMiss);
        EXPECT_LE(miss(1, 0, last), usualMiss);
    }
    EXPECT_EQ(tempos.size(), names.size()) << "each range of levels has a tempo of its own";
}

TEST(SoundSynth, MusicNumbersBeyondTheTunesReuseOneInAnotherKey)
{
    const SynthSound& first = Made("music_1");
    const SynthSound sixth = SoundSynth::Synthesize("music_6");
    ASSERT_FALSE(sixth.Empty());
    EXPECT_EQ(sixth.Frames(), first.Frames());
    const double shift = BrightnessHz(Mono(sixth)) / BrightnessHz(Mono(first));
    EXPECT_GT(shift, 1.03) << "a whole tone up, the drums staying where they are";
    EXPECT_LT(shift, 1.13);
}

TEST(SoundSynth, TheSameNameAlwaysGivesTheSameSamples)
{
    for (const char* name : {"rewarded", "change_color", "music_4"})
    {
        EXPECT_EQ(SoundSynth::Synthesize(name).samples, Made(name).samples) << name;
    }
}

// The fingerprints of every clip, as the desktop's compiler makes them.
// The browser build (another compiler) runs this test too, so a clip whose draws depend on the
// order a compiler evaluates arguments in shows up here as two different sounds.
TEST(SoundSynth, EveryCompilerMakesTheSameSamples)
{
    auto fingerprint = [](const SynthSound& sound)
    {
        std::uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (const std::int16_t sample : sound.samples)
        {
            hash = (hash ^ static_cast<std::uint16_t>(sample)) * 1099511628211ull;
        }
        return hash;
    };
    // Every clip the game plays: the way a clip is made (at once, in slices, on which thread, in
    // how much memory) must never change a sample of it.
    const std::map<std::string, std::uint64_t> expected = {
        {"button", 0xd58c64073ba4a7f7ull},          {"tick", 0xe89eff28ad3d6997ull},
        {"bounce_1", 0x2e35a80a708bc0d5ull},        {"bounce_2", 0xf3929bbde6f77c35ull},
        {"bounce_3", 0xe322bb2ee4052e92ull},        {"bounce_4", 0xb0c08fd82d13a06eull},
        {"bounce_5", 0xba666137a10c1d94ull},        {"bounce_6", 0xa79f3fdadfdd1e6aull},
        {"collect_coin", 0xbd8226d90fe18a05ull},    {"change_color", 0x5171c11c6b245588ull},
        {"completed_level", 0x890fc453e7d79fa4ull}, {"level_failed", 0x4d6fad0b556bb903ull},
        {"rewarded", 0xa954dda617ea1530ull},        {"unlock", 0x4e70655507aef0b9ull},
        {"music_1", 0xa4a5dd129da58c39ull},         {"music_2", 0x1e9aed4bfd1f2749ull},
        {"music_3", 0x692510a63c9dd0faull},         {"music_4", 0x68e5479c4beac949ull},
        {"music_5", 0x368b3bba14f1e8cdull},         {"music_6", 0x318349d7d3fad678ull},
        {"music_17", 0x1e9aed4bfd1f2749ull},
    };
    for (const auto& [name, hash] : expected)
    {
        EXPECT_EQ(fingerprint(SoundSynth::Synthesize(name)), hash) << name;
    }
}

TEST(SoundSynth, AClipMadeInSlicesIsTheClipMadeAtOnce)
{
    // The shortest slices there are: one note, or one stretch of the room, each.
    for (const char* name : {"music_2", "unlock", "button"})
    {
        SoundSynth::Job job(name);
        int slices = 0;
        while (!job.Advance(0.0))
        {
            ++slices;
        }
        EXPECT_GE(slices, 3) << name << " is made in small steps";
        EXPECT_EQ(job.Take().samples, SoundSynth::Synthesize(name).samples) << name;
    }
    SoundSynth::Job unknown("music_0");
    EXPECT_TRUE(unknown.Advance(0.0));
    EXPECT_TRUE(unknown.Take().Empty());
}

// A loop played as it is made runs round and round exactly as the held loop played looping:
// every frame, the seam and the reverb carried over it included, however the reads fall.
TEST(SoundSynth, AStreamedLoopIsTheHeldLoopRoundAndRound)
{
    const char* name = "music_2";
    const SynthSound& held = Made(name);
    SoundSynth::MusicStream stream(name);
    ASSERT_TRUE(stream.Prepare());
    ASSERT_EQ(stream.Frames(), held.Frames());
    // Reads of odd sizes, one of them over a whole loop, past the loop point twice.
    const int frames = held.Frames();
    const int sizes[] = {1, 333, 4095, 4097, 77, frames + 5, 9000};
    std::vector<std::int16_t> streamed;
    std::vector<std::int16_t> read;
    for (std::size_t i = 0; streamed.size() < static_cast<std::size_t>(frames) * 4 + 20000; ++i)
    {
        const int size = sizes[i % std::size(sizes)];
        read.assign(static_cast<std::size_t>(size) * 2, 0);
        stream.Read(read.data(), size);
        streamed.insert(streamed.end(), read.begin(), read.end());
    }
    std::vector<std::int16_t> expected;
    while (expected.size() < streamed.size())
    {
        expected.insert(expected.end(), held.samples.begin(), held.samples.end());
    }
    expected.resize(streamed.size());
    EXPECT_TRUE(streamed == expected);

    stream.Rewind();
    read.assign(2000, 0);
    stream.Read(read.data(), 1000);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), held.samples.begin())) << "back at the first frame";

    for (const char* other : {"button", "music_0", "no_such_clip"})
    {
        SoundSynth::MusicStream none(other);
        EXPECT_FALSE(none.Prepare()) << other;
        EXPECT_EQ(none.Frames(), 0);
        std::vector<std::int16_t> untouched(8, 7);
        none.Read(untouched.data(), 4);
        EXPECT_EQ(untouched, std::vector<std::int16_t>(8, 7)) << "nothing is written";
    }
}

TEST(SoundSynth, NamesTheGameDoesNotHaveAreSilence)
{
    for (const char* name : {"", "Button", "button ", "bounce_0", "bounce_7", "bounce_", "bounce_10", "music", "music_",
                             "music_0", "music_01", "music_100", "music_1x", "music_-1", "collect-coin"})
    {
        const SynthSound sound = SoundSynth::Synthesize(name);
        EXPECT_TRUE(sound.Empty()) << '"' << name << '"';
        EXPECT_EQ(sound.Frames(), 0);
        EXPECT_FALSE(sound.loops);
    }
    int number = 0;
    EXPECT_TRUE(SoundSynth::ParseMusicName("music_99", number));
    EXPECT_EQ(number, 99);
}

TEST(SoundSynth, TheWaveImageCarriesTheSamplesAsSixteenBitStereo)
{
    SynthSound sound;
    sound.samples = {1, -2, 0x1234, -32768};
    const std::vector<std::uint8_t> wav = SoundSynth::EncodeWav(sound);
    ASSERT_EQ(wav.size(), 44u + 8u);
    auto text = [&](std::size_t at)
    {
        return std::string(wav.begin() + static_cast<std::ptrdiff_t>(at),
                           wav.begin() + static_cast<std::ptrdiff_t>(at + 4));
    };
    auto u32 = [&](std::size_t at)
    { return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24); };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(text(0), "RIFF");
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(text(8), "WAVE");
    EXPECT_EQ(text(12), "fmt ");
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 2); // stereo
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(u16(32), 4);  // bytes a frame
    EXPECT_EQ(u16(34), 16); // bits a sample
    EXPECT_EQ(text(36), "data");
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(static_cast<std::int16_t>(u16(44)), 1);
    EXPECT_EQ(static_cast<std::int16_t>(u16(46)), -2);
    EXPECT_EQ(static_cast<std::int16_t>(u16(48)), 0x1234);
    EXPECT_EQ(static_cast<std::int16_t>(u16(50)), -32768);
}
