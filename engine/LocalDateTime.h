#pragma once

#include <cstdint>

namespace Engine
{

// A date and time as the phone's clock shows it, in its own time zone. Month and day count
// from 1, hour is 0 to 23.
struct LocalDateTime
{
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;

    // Seconds from `from` to `to` as the wall clock counts them (negative when `to` is earlier).
    // Time zone changes are not seen: a day is always 86400 seconds, like the daily reward
    // expects. Fields out of their range carry over (month 13 is January of the next year).
    static std::int64_t SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);
    // The wall-clock time `seconds` later (or earlier, when negative), with every field back in
    // its range.
    static LocalDateTime AddSeconds(const LocalDateTime& time, std::int64_t seconds);
    // True when every field is in its range and the day exists in its month.
    static bool IsValid(const LocalDateTime& time);
};

} // namespace Engine
