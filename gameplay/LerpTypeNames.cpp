/*
 * Converts between curves and their spelled names through one table whose positions are the
 * enumeration's numbers.
 */
#include "gameplay/LerpTypeNames.h"

#include <cstdint>

namespace Lumora
{

namespace
{
// Indexed by the stored value.
constexpr const char* names[] = {
    "Liner",          "EaseInQuad",    "EaseOutQuad",    "EaseInOutQuad",    "EaseInCubic", "EaseOutCubic",
    "EaseInOutCubic", "EaseInQuart",   "EaseOutQuart",   "EaseInOutQuart",   "EaseInQuint", "EaseOutQuint",
    "EaseInOutQuint", "EaseInElastic", "EaseOutElastic", "EaseInOutElastic",
};
constexpr std::int32_t nameCount = static_cast<std::int32_t>(sizeof(names) / sizeof(names[0]));
// Catches a missing or extra name at build time, but not two names in the wrong order.
static_assert(nameCount == static_cast<std::int32_t>(LerpType::EaseInOutElastic) + 1, "one name per curve");
} // namespace

bool LerpTypeFromName(const std::string& name, LerpType& lerpType)
{
    for (std::int32_t i = 0; i < nameCount; ++i)
    {
        if (name == names[i])
        {
            lerpType = static_cast<LerpType>(i);
            return true;
        }
    }
    // On an unknown name lerpType keeps the caller's value.
    return false;
}

const char* LerpTypeName(LerpType lerpType)
{
    const auto value = static_cast<std::int32_t>(lerpType);
    // The range check comes first because a cast integer may lie outside the table.
    return value >= 0 && value < nameCount ? names[value] : nullptr;
}

} // namespace Lumora
