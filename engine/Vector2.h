/*
 * A plain pair of floats with value-returning arithmetic, used without any shared state.
 */
#pragma once

#include "engine/Mathf.h"

namespace Engine
{

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison, with no tolerance for rounding.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
    {
        // Clamping keeps the result between the ends: t = 1.5 gives `b`, up to rounding.
        const float f = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
};

} // namespace Engine
