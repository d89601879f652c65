/*
 * Does calendar arithmetic by turning a date and time into a count of seconds from 1970-01-01 and
 * back. Every day counts as 86400 seconds, with no daylight saving shifts. SecondsBetween
 * subtracts two counts; AddSeconds splits the new count into a day and a second of that day before
 * converting it back.
 */
#include "engine/LocalDateTime.h"

namespace Engine
{

namespace
{

constexpr std::int64_t SecondsPerDay = 86400;

// Rounds down where the plain division rounds towards zero: -1 / 86400 gives 0, but here -1, so
// the second before 1970 falls on day -1 at second 86399.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
    {
        --q;
    }
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Carry months outside 1..12 into the year first.
    year += FloorDiv(month - 1, 12);
    // Month 14 of 2023 becomes month 2 of 2024, and month 0 becomes month 12 of the year before.
    month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
    // Years are counted from March, which puts the leap day at the end: 1 March is day 0 and 29
    // February day 365.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days. For 1970-01-01 this is 4 * 146097 + 135080 - 719468 =
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    // Here 0 is March and 9 December; 10 and 11 are January and February, which belong to the next
    // calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::int64_t ToSeconds(const LocalDateTime& t)
{
    return DaysFromCivil(t.year, t.month, t.day) * SecondsPerDay + static_cast<std::int64_t>(t.hour) * 3600 +
           static_cast<std::int64_t>(t.minute) * 60 + t.second;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

std::int64_t LocalDateTime::SecondsBetween(const LocalDateTime& from, const LocalDateTime& to)
{
    return ToSeconds(to) - ToSeconds(from);
}

LocalDateTime LocalDateTime::AddSeconds(const LocalDateTime& time, std::int64_t seconds)
{
    const std::int64_t total = ToSeconds(time) + seconds;
    const std::int64_t days = FloorDiv(total, SecondsPerDay);
    const std::int64_t secondOfDay = total - days * SecondsPerDay;
    LocalDateTime result;
    std::int64_t year = 0;
    CivilFromDays(days, year, result.month, result.day);
    result.year = static_cast<int>(year);
    result.hour = static_cast<int>(secondOfDay / 3600);
    result.minute = static_cast<int>(secondOfDay / 60 % 60);
    result.second = static_cast<int>(secondOfDay % 60);
    return result;
}

bool LocalDateTime::IsValid(const LocalDateTime& time)
{
    static const int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.month < 1 || time.month > 12 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
        time.second < 0 || time.second > 59)
    {
        return false;
    }
    // The month was checked above, so the index stays within the table. February has 29 days in
    // 2000 but 28 in 1900.
    const int length = daysInMonth[time.month - 1] + (time.month == 2 && IsLeapYear(time.year) ? 1 : 0);
    return time.day >= 1 && time.day <= length;
}

} // namespace Engine
