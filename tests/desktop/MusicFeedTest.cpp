#include "desktop/MusicFeed.h"

#include "synth/SoundSynth.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Lumora;

namespace
{

bool WaitFor(const MusicFeed& feed, bool (MusicFeed::*state)() const)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(feed.*state)() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return (feed.*state)();
}

// Plays `frames` frames from the ring as the mixer would, in reads of the given sizes in turn,
// waiting whenever the ring is empty.
std::vector<std::int16_t> PlayFrom(SampleRing& ring, std::size_t frames, const std::vector<std::size_t>& sizes)
{
    std::vector<std::int16_t> played;
    for (std::size_t i = 0; played.size() < 2 * frames; ++i)
    {
        std::size_t wanted = std::min(sizes[i % sizes.size()], frames - played.size() / 2);
        while (wanted > 0)
        {
            std::size_t run = wanted;
            const std::int16_t* samples = ring.ReadRun(run);
            if (run == 0)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            played.insert(played.end(), samples, samples + 2 * run);
            ring.Consumed(run);
            wanted -= run;
        }
    }
    return played;
}

} // namespace

// The ring is far smaller than the loop, so it is made again many times over, and across the
// loop point; what comes out is the held loop played round, frame for frame. A restart drops
// what the ring holds and starts over from the loop's first frame.
TEST(MusicFeed, ItsRingRunsThroughTheHeldLoopRoundAndRestartsFromTheTop)
{
    const std::vector<std::int16_t> held = SoundSynth::Synthesize("music_2").samples;
    const std::size_t loop = held.size() / 2;
    MusicFeed feed("music_2", 3000);
    ASSERT_TRUE(WaitFor(feed, &MusicFeed::Ready));
    EXPECT_TRUE(feed.LoopReady());
    EXPECT_FALSE(feed.Failed());
    EXPECT_EQ(feed.Ring().Available(), 3000u) << "a ready feed's ring is full";

    const std::vector<std::int16_t> played = PlayFrom(feed.Ring(), loop + 20000, {1024, 777, 2999, 1});
    std::vector<std::int16_t> expected(held);
    expected.insert(expected.end(), held.begin(),
                    held.begin() + static_cast<std::ptrdiff_t>(played.size() - held.size()));
    EXPECT_TRUE(played == expected);

    feed.Restart();
    EXPECT_FALSE(feed.Ready());
    ASSERT_TRUE(WaitFor(feed, &MusicFeed::Ready));
    const std::vector<std::int16_t> top = PlayFrom(feed.Ring(), 5000, {1024});
    EXPECT_TRUE(std::equal(top.begin(), top.end(), held.begin()));

    feed.Stop();
    EXPECT_TRUE(WaitFor(feed, &MusicFeed::Ended));
    EXPECT_FALSE(feed.Failed());
}

TEST(MusicFeed, ANameWithoutMusicFailsAndEnds)
{
    MusicFeed feed("music_0");
    EXPECT_TRUE(WaitFor(feed, &MusicFeed::Ended));
    EXPECT_TRUE(feed.Failed());
    EXPECT_FALSE(feed.Ready());
    EXPECT_EQ(feed.Ring().Available(), 0u);
}

// Stopped while its music is still being made ready (the player left the level at once), the
// feed ends without having made anything to play and without calling it a failure.
TEST(MusicFeed, StoppedBeforeItIsReadyItEndsWithNothingMade)
{
    MusicFeed feed("music_5");
    feed.Stop();
    EXPECT_TRUE(WaitFor(feed, &MusicFeed::Ended));
    EXPECT_FALSE(feed.Failed());
    EXPECT_FALSE(feed.LoopReady());
    EXPECT_FALSE(feed.Ready());
    EXPECT_EQ(feed.Ring().Available(), 0u);
}
