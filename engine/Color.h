/*
 * A plain colour value with blending and a few constants. A default colour is opaque white, and
 * channels are stored as given, without clamping.
 */
#pragma once

#include "engine/Mathf.h"

namespace Engine
{

// Red, green, blue and alpha, each 0 to 1.
struct Color
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // Exact float comparison, so colours that differ only by rounding are unequal.
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color Lerp(const Color& from, const Color& to, float t)
    {
        // Clamping keeps the blend between the two ends: t = 1.5 gives `to`.
        const float f = Mathf::Clamp01(t);
        return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
                from.a + (to.a - from.a) * f};
    }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

} // namespace Engine
