#include "desktop/VoiceMixer.h"

#include "desktop/SampleRing.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Lumora;

namespace
{

// Every frame the mixer puts out (SDL's dummy driver mixes in real time and sends it nowhere).
std::mutex outputLock;
std::vector<std::int16_t> output;

void Record(void*, std::uint8_t* stream, int bytes)
{
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const std::lock_guard<std::mutex> lock(outputLock);
    output.insert(output.end(), samples, samples + bytes / 2);
}

std::vector<std::int16_t> TakeOutput()
{
    const std::lock_guard<std::mutex> lock(outputLock);
    std::vector<std::int16_t> taken;
    taken.swap(output);
    return taken;
}

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class VoiceMixerRing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(mixer.Open(44100, 2, 1024, error)) << error;
        mixer.SetTap(Record, nullptr);
    }
    void TearDown() override
    {
        mixer.Close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
        TakeOutput();
    }

    // Frames 1, 2, 3 ... on the left, their negatives on the right, from `first` on.
    static void Write(SampleRing& ring, int first, int frames)
    {
        std::size_t run = static_cast<std::size_t>(frames);
        std::int16_t* samples = ring.WriteRun(run);
        ASSERT_EQ(run, static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
        {
            samples[2 * i] = static_cast<std::int16_t>(first + i);
            samples[2 * i + 1] = static_cast<std::int16_t>(-(first + i));
        }
        ring.Produced(run);
    }

    VoiceMixer mixer;
};

} // namespace

// A ring the maker has not filled in time plays as silence: the mixer never waits for it, counts
// what it lacked, and plays on from the same frame once there is more, nothing skipped.
TEST_F(VoiceMixerRing, AnEmptyRingIsSilenceAndPlayingGoesOnFromTheSameFrame)
{
    SampleRing ring(8192);
    mixer.PlayRing(0, &ring);
    Sleep(120);
    EXPECT_TRUE(mixer.Playing(0));
    EXPECT_GT(mixer.UnderrunFrames(), 0u);
    std::vector<std::int16_t> out = TakeOutput();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));

    Write(ring, 1, 3000);
    Sleep(150);
    Write(ring, 3001, 2000);
    Sleep(150);
    EXPECT_EQ(ring.Available(), 0u);
    out = TakeOutput();
    // Both stretches in order, each frame once, silence between and around them.
    std::vector<std::int16_t> heard;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    {
        if (out[i] != 0 || out[i + 1] != 0)
        {
            heard.push_back(out[i]);
            heard.push_back(out[i + 1]);
        }
    }
    ASSERT_EQ(heard.size(), 2u * 5000);
    for (int i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(heard[static_cast<std::size_t>(2 * i)], i + 1) << "frame " << i;
        ASSERT_EQ(heard[static_cast<std::size_t>(2 * i + 1)], -(i + 1)) << "frame " << i;
    }
}

TEST_F(VoiceMixerRing, APausedOrHaltedRingIsNotPlayedFrom)
{
    SampleRing ring(8192);
    // Paused before there is anything to play, so no mix can take from it in between.
    mixer.PlayRing(0, &ring);
    mixer.Pause(0);
    Write(ring, 1, 4000);
    TakeOutput();
    Sleep(120);
    EXPECT_EQ(ring.Available(), 4000u);
    EXPECT_TRUE(mixer.Paused(0));
    const std::size_t underruns = mixer.UnderrunFrames();
    mixer.Resume(0);
    Sleep(200);
    EXPECT_EQ(ring.Available(), 0u);
    EXPECT_GT(mixer.UnderrunFrames(), underruns) << "played out, then short";

    mixer.Halt(0);
    Write(ring, 1, 4000);
    EXPECT_FALSE(mixer.Playing(0));
    Sleep(120);
    EXPECT_EQ(ring.Available(), 4000u);
}

// A packed clip plays its own samples, each once, then the channel is free; looping, it plays
// them again from the first.
TEST_F(VoiceMixerRing, APackedClipPlaysItsSamplesOnceOrRoundAndRound)
{
    std::vector<std::int16_t> samples(2 * 3000);
    for (std::size_t i = 0; i < 3000; ++i)
    {
        samples[2 * i] = static_cast<std::int16_t>(i + 1);
        samples[2 * i + 1] = static_cast<std::int16_t>(-static_cast<int>(i) - 1);
    }
    const PackedClip clip(samples.data(), 3000);
    TakeOutput();
    mixer.Play(0, &clip, false);
    Sleep(250);
    EXPECT_FALSE(mixer.Playing(0));
    std::vector<std::int16_t> out = TakeOutput();
    std::vector<std::int16_t> heard;
    for (const std::int16_t s : out)
    {
        if (s != 0)
        {
            heard.push_back(s);
        }
    }
    EXPECT_TRUE(heard == samples);

    mixer.Play(0, &clip, true);
    Sleep(300);
    EXPECT_TRUE(mixer.Playing(0));
    mixer.Halt(0);
    out = TakeOutput();
    const auto first = std::find(out.begin(), out.end(), std::int16_t{1});
    ASSERT_GE(out.end() - first, 2 * 6000 + 2);
    for (std::size_t i = 0; i < 6001; ++i)
    {
        ASSERT_EQ(first[static_cast<std::ptrdiff_t>(2 * i)], static_cast<std::int16_t>(i % 3000 + 1)) << i;
    }
}
