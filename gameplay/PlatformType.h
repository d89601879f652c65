#pragma once

#include <cstdint>
#include <string>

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

// The name designers write in the data files, or nullptr for a value outside the enumeration.
inline const char* PlatformTypeName(PlatformType type)
{
    switch (type)
    {
    case PlatformType::SQUARE:
        return "SQUARE";
    case PlatformType::HEXAGON:
        return "HEXAGON";
    case PlatformType::HEPTAGON:
        return "HEPTAGON";
    case PlatformType::OCTAGON:
        return "OCTAGON";
    case PlatformType::CIRCLE:
        return "CIRCLE";
    }
    return nullptr;
}

// Names match exactly (upper case), as they appear in the data files.
inline bool PlatformTypeFromName(const std::string& name, PlatformType& type)
{
    for (int i = 0; i < PlatformTypeCount; ++i)
    {
        if (name == PlatformTypeName(static_cast<PlatformType>(i)))
        {
            type = static_cast<PlatformType>(i);
            return true;
        }
    }
    return false;
}

} // namespace Lumora
