/*
 * Moves frames through a fixed buffer with two running counters, whose remainder by the capacity
 * is the place in the buffer. Each side asks for a run, fills or reads it, then calls Produced or
 * Consumed, whose release store pairs with the acquire load in Available or Space.
 */
#include "desktop/SampleRing.h"

#include <algorithm>

namespace Lumora
{

SampleRing::SampleRing(std::size_t frames) : samples(std::max<std::size_t>(frames, 1) * 2), capacity(samples.size() / 2)
{
}

std::size_t SampleRing::Available() const
{
    return written.load(std::memory_order_acquire) - read.load(std::memory_order_relaxed);
}

const std::int16_t* SampleRing::ReadRun(std::size_t& frames) const
{
    const std::size_t at = read.load(std::memory_order_relaxed) % capacity;
    // With capacity 8, read at 6 and 5 frames ready, the first run is 2 frames and the next 3.
    frames = std::min({frames, Available(), capacity - at});
    return samples.data() + 2 * at;
}

void SampleRing::Consumed(std::size_t frames)
{
    read.store(read.load(std::memory_order_relaxed) + std::min(frames, Available()), std::memory_order_release);
    if (Available() <= capacity / 2)
    {
        Wake();
    }
}

std::size_t SampleRing::Space() const
{
    return capacity - (written.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire));
}

std::int16_t* SampleRing::WriteRun(std::size_t& frames)
{
    const std::size_t at = written.load(std::memory_order_relaxed) % capacity;
    frames = std::min({frames, Space(), capacity - at});
    return samples.data() + 2 * at;
}

void SampleRing::Produced(std::size_t frames)
{
    written.store(written.load(std::memory_order_relaxed) + std::min(frames, Space()), std::memory_order_release);
}

void SampleRing::Clear() { read.store(written.load(std::memory_order_relaxed), std::memory_order_release); }

void SampleRing::Wake()
{
    // Counted before notifying, so a maker holding the old count does not fall asleep.
    wakes.fetch_add(1, std::memory_order_release);
    wakes.notify_all();
}

} // namespace Lumora
