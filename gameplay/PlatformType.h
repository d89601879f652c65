#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

namespace Lumora
{

// Shape of a platform. The numbers are stored in designer data, so they never change.
enum class PlatformType : std::int32_t
{
    SQUARE = 0,
    HEXAGON = 1,
    HEPTAGON = 2,
    OCTAGON = 3,
    CIRCLE = 4,
};

inline constexpr int PlatformTypeCount = 5;

// The names designers write in the data files, exactly (upper case).
inline constexpr Engine::EnumName<PlatformType> PlatformTypeNames[] = {
    {"SQUARE", PlatformType::SQUARE},   {"HEXAGON", PlatformType::HEXAGON}, {"HEPTAGON", PlatformType::HEPTAGON},
    {"OCTAGON", PlatformType::OCTAGON}, {"CIRCLE", PlatformType::CIRCLE},
};

} // namespace Lumora
