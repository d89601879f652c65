/*
 * Turns the system time into local calendar fields.
 */
#include "app/SystemClock.h"

#include <ctime>

namespace Lumora
{

Engine::LocalDateTime SystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Engine::LocalDateTime t;
    // tm counts years from 1900, months from 0: 124 and 0 give 2024 and 1.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

} // namespace Lumora
