#pragma once

#include "desktop/SampleRing.h"
#include "synth/SoundSynth.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace Lumora
{

// One music voice's samples, made just ahead of playback on a thread of its own: the loop is
// made ready there, then a stretch at a time into a small ring the mixer plays from, and made
// again from its start at the loop point, so the whole loop is never held. The game's frame
// never waits for it: the mixer takes what the ring holds and plays silence for what it lacks.
//
// A feed whose voice has stopped sleeps with its ring full, so the same music played again
// (the next level of a range) starts from its first frame at once, without being made ready
// again; Stop ends it for good.
class MusicFeed
{
  public:
    // About a third of a second at 44.1 kHz: far longer than the worker is ever kept waiting on a
    // busy machine, and a fiftieth of what the loop would hold.
    static constexpr std::size_t RingFrames = 16384;

    explicit MusicFeed(const std::string& musicName, std::size_t ringFrames = RingFrames);
    // Waits for the worker, which stops within a stretch.
    ~MusicFeed();
    MusicFeed(const MusicFeed&) = delete;
    MusicFeed& operator=(const MusicFeed&) = delete;

    const std::string& Name() const { return name; }
    // The ring holds the first stretches of the music since the last Restart: it can start.
    bool Ready() const;
    // The loop has been made ready (heard through); from then on a restart is at once.
    bool LoopReady() const { return loopReady.load(std::memory_order_acquire); }
    // The name has no music to play; the feed has ended.
    bool Failed() const { return failed.load(std::memory_order_acquire); }
    SampleRing& Ring() { return ring; }

    // Empties the ring and makes it again from the loop's first frame; Ready until then says
    // false. Only while the mixer does not play from the ring.
    void Restart();
    // Tells the worker to end; it does within a stretch. The mixer must no longer play the ring.
    void Stop();
    bool Stopping() const { return stopping.load(std::memory_order_acquire); }
    // The worker has ended (asked to, or for want of music).
    bool Ended() const { return ended.load(std::memory_order_acquire); }

  private:
    void Run();

    std::string name;
    SoundSynth::MusicStream stream;
    SampleRing ring;
    // Restart asks for a new start; the worker says which start the ring now holds.
    std::atomic<std::uint32_t> asked{0};
    std::atomic<std::uint32_t> filled{UINT32_MAX};
    std::atomic<bool> loopReady{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> ended{false};
    std::thread worker;
};

} // namespace Lumora
