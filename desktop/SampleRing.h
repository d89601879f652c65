#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumora
{

// A ring of 16-bit stereo frames between one thread that makes them and the audio thread that
// plays them. Neither side ever waits on the other under a lock: the two ends are counters, and
// each side only reads the other's. The player, which must never block, takes what is there;
// the maker sleeps until the player has emptied half the ring, or until someone wakes it.
class SampleRing
{
  public:
    explicit SampleRing(std::size_t frames);
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    std::size_t Capacity() const { return capacity; }

    // The player's side. Frames ready to play.
    std::size_t Available() const;
    // Where the next frames to play are, and how many of them lie in one run (at most `frames`;
    // the ring's end may cut a run short, the rest follows from its start).
    const std::int16_t* ReadRun(std::size_t& frames) const;
    // The player is done with `frames` frames; the maker is woken once half the ring is free.
    void Consumed(std::size_t frames);

    // The maker's side, in the same way.
    std::size_t Space() const;
    std::int16_t* WriteRun(std::size_t& frames);
    void Produced(std::size_t frames);
    // Drops every frame not yet played, while nobody plays from the ring.
    void Clear();

    // The maker's sleep: read the count, look at what there is to do, and only then sleep until
    // the count moves on, so no wake-up between the look and the sleep is lost.
    std::uint32_t Wakes() const { return wakes.load(std::memory_order_acquire); }
    void Sleep(std::uint32_t seen) const { wakes.wait(seen, std::memory_order_acquire); }
    // From any thread.
    void Wake();

  private:
    std::vector<std::int16_t> samples;
    std::size_t capacity;
    // Frames written and frames read since the start; only their difference matters.
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> read{0};
    std::atomic<std::uint32_t> wakes{0};
};

} // namespace Lumora
