#pragma once

#include <string>

namespace Lumora
{

// Small text helpers of the screens.
class Utilities
{
  public:
    // The time left on a countdown as hours:minutes:seconds, each without leading zeros
    // (125.2 reads 0:2:5). Seconds are rounded to the nearest whole one (ties to even) and a
    // rounded 60 carries into the minutes, and 60 minutes into the hours, so the last half
    // second of a minute reads 0:1:0 rather than 0:0:60. Negative or unreadable values read
    // 0:0:0.
    static std::string SecondsToTimeFormat(double seconds);
};

} // namespace Lumora
