#pragma once

#include <cstdint>
#include <string>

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

// The name designers write in the data files, or nullptr for a value outside the enumeration.
inline const char* PlatformSizeName(PlatformSize size)
{
    switch (size)
    {
    case PlatformSize::SMALL:
        return "SMALL";
    case PlatformSize::NORMAL:
        return "NORMAL";
    case PlatformSize::BIG:
        return "BIG";
    }
    return nullptr;
}

// Names match exactly (upper case), as they appear in the data files.
inline bool PlatformSizeFromName(const std::string& name, PlatformSize& size)
{
    for (int i = 0; i < PlatformSizeCount; ++i)
    {
        if (name == PlatformSizeName(static_cast<PlatformSize>(i)))
        {
            size = static_cast<PlatformSize>(i);
            return true;
        }
    }
    return false;
}

} // namespace Lumora
