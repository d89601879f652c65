/*
 * Keeps a ring of music samples filled from a worker thread, steered by two counters. Restart
 * raises asked, and the worker copies that number into filled once the ring holds music from that
 * start; Ready compares the two. Restart and Stop only set a value and wake the worker, which does
 * the work itself.
 */
#include "desktop/MusicFeed.h"

#include <algorithm>

namespace Lumora
{

namespace
{

// The most made in one go: the worker looks for a stop or a restart this often.
constexpr std::size_t StretchFrames = 4096;

} // namespace

// The worker is declared last, so all the members Run uses are built before the thread starts.
MusicFeed::MusicFeed(const std::string& musicName, std::size_t ringFrames)
    : name(musicName), stream(musicName), ring(ringFrames), worker([this] { Run(); })
{
}

MusicFeed::~MusicFeed()
{
    Stop();
    worker.join();
}

bool MusicFeed::Ready() const
{
    // filled begins at UINT32_MAX and asked at 0, so this is false until the first fill.
    return filled.load(std::memory_order_acquire) == asked.load(std::memory_order_relaxed);
}

void MusicFeed::Restart()
{
    asked.fetch_add(1, std::memory_order_release);
    ring.Wake();
}

void MusicFeed::Stop()
{
    stopping.store(true, std::memory_order_release);
    ring.Wake();
}

void MusicFeed::Run()
{
    if (!stream.Prepare(&stopping))
    {
        // Prepare cut short by a stop is not a failure.
        failed.store(!Stopping(), std::memory_order_release);
        ended.store(true, std::memory_order_release);
        return;
    }
    loopReady.store(true, std::memory_order_release);
    std::uint32_t start = asked.load(std::memory_order_acquire);
    while (!Stopping())
    {
        // Read before the checks below, so that a wake arriving between them and Sleep shows as a
        // changed count.
        const std::uint32_t seen = ring.Wakes();
        if (const std::uint32_t now = asked.load(std::memory_order_acquire); now != start)
        {
            // Nobody plays the ring now: what it holds goes, and the loop starts over.
            ring.Clear();
            stream.Rewind();
            start = now;
        }
        const bool fresh = filled.load(std::memory_order_relaxed) != start;
        // A full-size ring is topped up once 8192 frames are free; a new start is filled without
        // that wait.
        if (!fresh && ring.Space() < ring.Capacity() / 2)
        {
            ring.Sleep(seen);
            continue;
        }
        for (std::size_t space = ring.Space(); space > 0 && !Stopping(); space = ring.Space())
        {
            if (asked.load(std::memory_order_acquire) != start)
            {
                break;
            }
            std::size_t frames = std::min(space, StretchFrames);
            std::int16_t* run = ring.WriteRun(frames);
            stream.Read(run, static_cast<int>(frames));
            ring.Produced(frames);
        }
        // A restart during the fill leaves filled alone, and the next pass clears the outdated
        // samples.
        if (asked.load(std::memory_order_acquire) == start)
        {
            filled.store(start, std::memory_order_release);
        }
    }
    ended.store(true, std::memory_order_release);
}

} // namespace Lumora
