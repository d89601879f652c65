#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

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

// The days' names as rewards.json, the stored keys and the tile labels spell them.
inline constexpr Engine::EnumName<DayItem> DayItemNames[] = {
    {"DAY_1", DayItem::DAY_1}, {"DAY_2", DayItem::DAY_2}, {"DAY_3", DayItem::DAY_3},
    {"DAY_4", DayItem::DAY_4}, {"DAY_5", DayItem::DAY_5}, {"DAY_6", DayItem::DAY_6},
    {"DAY_7", DayItem::DAY_7}, {"DAY_8", DayItem::DAY_8}, {"DAY_9", DayItem::DAY_9},
};

} // namespace Lumora
