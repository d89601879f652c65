#pragma once

#include <cstdint>

namespace Lumora
{

// The easing curve of a timed animation. The numbers are stored in the level data, so they never
// change; the first one really is spelled Liner.
enum class LerpType : std::int32_t
{
    Liner = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInElastic = 13,
    EaseOutElastic = 14,
    EaseInOutElastic = 15,
};

} // namespace Lumora
