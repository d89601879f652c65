#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

namespace Lumora
{

// Size of a platform. The numbers are stored in designer data, so they never change.
enum class PlatformSize : std::int32_t
{
    SMALL = 0,
    NORMAL = 1,
    BIG = 2,
};

inline constexpr int PlatformSizeCount = 3;

// The names designers write in the data files, exactly (upper case).
inline constexpr Engine::EnumName<PlatformSize> PlatformSizeNames[] = {
    {"SMALL", PlatformSize::SMALL},
    {"NORMAL", PlatformSize::NORMAL},
    {"BIG", PlatformSize::BIG},
};

} // namespace Lumora
