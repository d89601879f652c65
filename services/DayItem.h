#pragma once

#include <cstdint>
#include <string>

namespace Lumora
{

// A day of the daily reward calendar. The names (DAY_1 ...) are part of the stored keys, so the
// values never change.
enum class DayItem : std::int32_t
{
    DAY_1 = 0,
    DAY_2 = 1,
    DAY_3 = 2,
    DAY_4 = 3,
    DAY_5 = 4,
    DAY_6 = 5,
    DAY_7 = 6,
    DAY_8 = 7,
    DAY_9 = 8,
};

constexpr int DayItemCount = 9;

// The day's name as the stored keys and the tile label use it: "DAY_1" for DAY_1.
inline std::string DayItemName(DayItem day) { return "DAY_" + std::to_string(static_cast<int>(day) + 1); }

} // namespace Lumora
