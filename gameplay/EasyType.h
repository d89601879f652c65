#pragma once

#include "gameplay/LerpType.h"

namespace Lumora
{

// The easing curves behind every timed animation: pure functions of the progress t, which is
// normally in [0, 1] but may run a frame's share past 1. Nothing is clamped here; callers clamp
// the interpolation that uses the eased value.
class EasyType
{
  public:
    EasyType() = delete;

    static float Liner(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);

    // The curve named by lerpType at t; Liner and any unknown value give t back unchanged, so
    // level data written by a newer editor still animates.
    static float MatchedLerpType(LerpType lerpType, float t);
};

} // namespace Lumora
