#include "services/Utilities.h"

#include <cmath>
#include <cstdint>

namespace Lumora
{

std::string Utilities::SecondsToTimeFormat(double seconds)
{
    // A clock set far back can leave a wait of years; whole counts stay in 64 bits so such a
    // value still reads as a (long) number of hours.
    constexpr double Largest = 9.0e15;
    if (!(seconds > 0.0))
    {
        seconds = 0.0;
    }
    if (seconds > Largest)
    {
        seconds = Largest;
    }
    const auto whole = static_cast<std::int64_t>(seconds);
    std::int64_t hours = whole / 3600;
    std::int64_t minutes = (whole - 3600 * hours) / 60;
    // nearbyint rounds ties to even in the default rounding mode.
    auto secs = static_cast<std::int64_t>(std::nearbyint(std::fmod(seconds, 60.0)));
    if (secs >= 60)
    {
        secs -= 60;
        ++minutes;
        if (minutes >= 60)
        {
            minutes -= 60;
            ++hours;
        }
    }
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(secs);
}

} // namespace Lumora
