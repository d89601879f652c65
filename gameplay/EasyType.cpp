#include "gameplay/EasyType.h"

#include <cmath>

namespace Lumora
{

float EasyType::Liner(float t) { return t; }

float EasyType::EaseInQuad(float t) { return t * t; }

float EasyType::EaseOutQuad(float t) { return (2.0f - t) * t; }

float EasyType::EaseInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f; }

float EasyType::EaseInCubic(float t) { return t * t * t; }

float EasyType::EaseOutCubic(float t)
{
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float EasyType::EaseInOutCubic(float t)
{
    return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
}

float EasyType::EaseInQuart(float t) { return t * t * t * t; }

float EasyType::EaseOutQuart(float t)
{
    const float u = t - 1.0f;
    return 1.0f - u * u * u * u;
}

float EasyType::EaseInOutQuart(float t)
{
    if (t < 0.5f)
    {
        return 8.0f * t * t * t * t;
    }
    const float u = t - 1.0f;
    return 1.0f - 8.0f * u * u * u * u;
}

float EasyType::EaseInQuint(float t) { return t * t * t * t * t; }

float EasyType::EaseOutQuint(float t)
{
    const float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}

float EasyType::EaseInOutQuint(float t)
{
    if (t < 0.5f)
    {
        return 16.0f * t * t * t * t * t;
    }
    const float u = t - 1.0f;
    return 16.0f * u * u * u * u * u + 1.0f;
}

// The elastic curves work out the factor and the sine's argument in float, take the sine in
// double and return the double product as float, so the overshoot matches the tuned animations
// bit for bit. Each has one point where its expression divides by zero; there the curve returns
// its limit (0, 1 and 0.5), which is also the value the neighbouring frames approach, instead of
// the NaN or infinity the expression would give.

float EasyType::EaseInElastic(float t)
{
    if (t == 0.0f)
    {
        return 0.0f;
    }
    const float factor = 0.04f - 0.04f / t;
    const float angle = 25.0f * t;
    return static_cast<float>(1.0 + static_cast<double>(factor) * std::sin(static_cast<double>(angle)));
}

float EasyType::EaseOutElastic(float t)
{
    if (t == 1.0f)
    {
        return 1.0f;
    }
    const float factor = 0.04f * t / (t - 1.0f);
    const float angle = 25.0f * (t - 1.0f);
    return static_cast<float>(static_cast<double>(factor) * std::sin(static_cast<double>(angle)));
}

float EasyType::EaseInOutElastic(float t)
{
    const float u = t - 0.5f;
    if (u == 0.0f)
    {
        return 0.5f;
    }
    const double sine = std::sin(static_cast<double>(50.0f * u));
    if (u < 0.0f)
    {
        const float factor = 0.02f + 0.01f / u;
        return static_cast<float>(static_cast<double>(factor) * sine);
    }
    const float factor = 0.02f - 0.01f / u;
    return static_cast<float>(1.0 + static_cast<double>(factor) * sine);
}

float EasyType::MatchedLerpType(LerpType lerpType, float t)
{
    switch (lerpType)
    {
    case LerpType::EaseInQuad:
        return EaseInQuad(t);
    case LerpType::EaseOutQuad:
        return EaseOutQuad(t);
    case LerpType::EaseInOutQuad:
        return EaseInOutQuad(t);
    case LerpType::EaseInCubic:
        return EaseInCubic(t);
    case LerpType::EaseOutCubic:
        return EaseOutCubic(t);
    case LerpType::EaseInOutCubic:
        return EaseInOutCubic(t);
    case LerpType::EaseInQuart:
        return EaseInQuart(t);
    case LerpType::EaseOutQuart:
        return EaseOutQuart(t);
    case LerpType::EaseInOutQuart:
        return EaseInOutQuart(t);
    case LerpType::EaseInQuint:
        return EaseInQuint(t);
    case LerpType::EaseOutQuint:
        return EaseOutQuint(t);
    case LerpType::EaseInOutQuint:
        return EaseInOutQuint(t);
    case LerpType::EaseInElastic:
        return EaseInElastic(t);
    case LerpType::EaseOutElastic:
        return EaseOutElastic(t);
    case LerpType::EaseInOutElastic:
        return EaseInOutElastic(t);
    case LerpType::Liner:
        break;
    }
    return Liner(t);
}

} // namespace Lumora
