#pragma once

#include <algorithm>
#include <cmath>

namespace Engine
{

// Small numeric helpers shared by the whole game. Lerp clamps its factor, as every animation
// of the game expects; LerpUnclamped does not.
class Mathf
{
  public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
    static float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static int RoundToInt(float value) { return static_cast<int>(std::lround(value)); }
    static bool Approximately(float a, float b)
    {
        return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
    }

    // The critically damped spring used for the camera and the steering. `velocity` is the
    // caller's state and carries over between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
    {
        smoothTime = std::max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float x = omega * deltaTime;
        const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        const float change = current - target;
        const float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * exp;
        float output = target + (change + temp) * exp;
        // Never overshoot the target. A target equal to the current value has no side to
        // overshoot: the leftover velocity then carries on and decays the same way in both
        // directions (a finger held still lets the ball coast left as well as right).
        if (target != current && (target - current > 0.0f) == (output > target))
        {
            output = target;
            velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
        }
        return output;
    }
};

} // namespace Engine
