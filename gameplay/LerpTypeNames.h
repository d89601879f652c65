/*
 * Maps the text of a curve name to its LerpType value in a table fixed at compile time. The rows
 * follow the order of the enumeration.
 */
#pragma once

#include "engine/EnumNames.h"
#include "gameplay/LerpType.h"

#include <cstddef>
#include <iterator>

namespace Lumora
{

// The level data names a curve by the enumeration's own name, spelled exactly (Liner included)
// and matched case-sensitively.
inline constexpr Engine::EnumName<LerpType> LerpTypeNames[] = {
    {"Liner", LerpType::Liner},
    {"EaseInQuad", LerpType::EaseInQuad},
    {"EaseOutQuad", LerpType::EaseOutQuad},
    {"EaseInOutQuad", LerpType::EaseInOutQuad},
    {"EaseInCubic", LerpType::EaseInCubic},
    {"EaseOutCubic", LerpType::EaseOutCubic},
    {"EaseInOutCubic", LerpType::EaseInOutCubic},
    {"EaseInQuart", LerpType::EaseInQuart},
    {"EaseOutQuart", LerpType::EaseOutQuart},
    {"EaseInOutQuart", LerpType::EaseInOutQuart},
    {"EaseInQuint", LerpType::EaseInQuint},
    {"EaseOutQuint", LerpType::EaseOutQuint},
    {"EaseInOutQuint", LerpType::EaseInOutQuint},
    {"EaseInElastic", LerpType::EaseInElastic},
    {"EaseOutElastic", LerpType::EaseOutElastic},
    {"EaseInOutElastic", LerpType::EaseInOutElastic},
};
// The last curve has the value 15, so the table must hold 16 rows, and losing one stops the build.
// The check is tied to EaseInOutElastic: a curve added after it must take its place here.
static_assert(std::size(LerpTypeNames) == static_cast<std::size_t>(LerpType::EaseInOutElastic) + 1,
              "one name per curve");

} // namespace Lumora
