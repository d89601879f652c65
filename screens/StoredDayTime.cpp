/*
 * Writes a date and time as six numbers joined by colons and reads them back, handing out a value
 * only when all six are readable and form a valid date.
 */
#include "screens/StoredDayTime.h"

#include <cctype>
#include <charconv>

namespace Lumora
{

using Engine::LocalDateTime;

std::string StoredDayTime::Format(const LocalDateTime& time)
{
    return std::to_string(time.year) + ":" + std::to_string(time.month) + ":" + std::to_string(time.day) + ":" +
           std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" + std::to_string(time.second);
}

bool StoredDayTime::Parse(const std::string& text, LocalDateTime& time)
{
    int fields[6] = {};
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i)
    {
        // Once the text is used up, start is one past its end: in "2024:3" the second part ends at
        // 6, start becomes 7 and the third part is missing.
        if (start > text.size())
        {
            return false;
        }
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        // Plain decimal digits only: no sign, no spaces, nothing after the number.
        if (first == last || std::isdigit(static_cast<unsigned char>(*first)) == 0)
        {
            return false;
        }
        const auto [ptr, error] = std::from_chars(first, last, fields[i]);
        // The error catches a number too large for int, the pointer one with a tail, such as 7x.
        if (error != std::errc() || ptr != last)
        {
            return false;
        }
        start = end + 1;
    }
    const LocalDateTime parsed{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!LocalDateTime::IsValid(parsed))
    {
        return false;
    }
    // Written last, so a failed parse leaves the caller's value as it was.
    time = parsed;
    return true;
}

} // namespace Lumora
