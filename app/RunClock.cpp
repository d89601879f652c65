/*
 * Derives the time from a start and the summed steps.
 */
#include "app/RunClock.h"

#include <cstdint>

namespace Lumora
{

void RunClock::Start(const Engine::LocalDateTime& time)
{
    start = time;
    elapsed = 0.0;
}

Engine::LocalDateTime RunClock::Now() const
{
    // The cast drops fractions: 59.9 gives 59.
    return Engine::LocalDateTime::AddSeconds(start, static_cast<std::int64_t>(elapsed));
}

} // namespace Lumora
