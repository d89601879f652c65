/*
 * Checks the easing functions, their dispatcher MatchedLerpType and the names of the curve types
 * against one another. The curves table pairs each LerpType with its function, so the loops over
 * it can compare a dispatched result with a direct call. Fixed values then pin the shapes, the
 * overshoot, the special points and the fallback for numbers outside the enum. The last two tests
 * turn types into names and back through LerpTypeNames.
 */
#include "gameplay/EasyType.h"

#include "gameplay/LerpTypeNames.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using Lumora::EasyType;
using Lumora::LerpType;

namespace
{
struct Curve
{
    LerpType type;
    // A plain pointer is enough because the curves are static functions that take and return one
    // float.
    float (*function)(float);
};

// Row order matters: StoredNumberingIsFixed expects row i to hold the type numbered i. A new curve
// goes at the end, and the bound of 16 in that test has to grow with it.
const Curve curves[] = {
    {LerpType::Liner, EasyType::Liner},
    {LerpType::EaseInQuad, EasyType::EaseInQuad},
    {LerpType::EaseOutQuad, EasyType::EaseOutQuad},
    {LerpType::EaseInOutQuad, EasyType::EaseInOutQuad},
    {LerpType::EaseInCubic, EasyType::EaseInCubic},
    {LerpType::EaseOutCubic, EasyType::EaseOutCubic},
    {LerpType::EaseInOutCubic, EasyType::EaseInOutCubic},
    {LerpType::EaseInQuart, EasyType::EaseInQuart},
    {LerpType::EaseOutQuart, EasyType::EaseOutQuart},
    {LerpType::EaseInOutQuart, EasyType::EaseInOutQuart},
    {LerpType::EaseInQuint, EasyType::EaseInQuint},
    {LerpType::EaseOutQuint, EasyType::EaseOutQuint},
    {LerpType::EaseInOutQuint, EasyType::EaseInOutQuint},
    {LerpType::EaseInElastic, EasyType::EaseInElastic},
    {LerpType::EaseOutElastic, EasyType::EaseOutElastic},
    {LerpType::EaseInOutElastic, EasyType::EaseInOutElastic},
};

// Names a type for failure messages. The lookup gives null for a value without a name, and a
// std::string must not be built from null, so such a value shows as a question mark.
std::string NameOf(LerpType type)
{
    const char* name = Engine::NameOf(Lumora::LerpTypeNames, type);
    return name != nullptr ? name : "?";
}
} // namespace

TEST(EasyType, StoredNumberingIsFixed)
{
    // Level data keeps these numbers; renumbering would change every saved level's motion.
    for (std::int32_t i = 0; i < 16; ++i)
    {
        // Row 4, for example, holds EaseInCubic, so that type must have the number 4.
        EXPECT_EQ(static_cast<std::int32_t>(curves[i].type), i);
    }
    EXPECT_EQ(sizeof(LerpType), 4u);
}

TEST(EasyType, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (const Curve& c : curves)
    {
        SCOPED_TRACE(NameOf(c.type));
        // EaseInElastic is left out at 0 and EaseOutElastic at 1;
        // ElasticSingularPointsGiveTheirLimits checks these two points with exact equality.
        if (c.type != LerpType::EaseInElastic)
        {
            EXPECT_FLOAT_EQ(c.function(0.0f), 0.0f);
            EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(c.type, 0.0f), 0.0f);
        }
        if (c.type != LerpType::EaseOutElastic)
        {
            EXPECT_FLOAT_EQ(c.function(1.0f), 1.0f);
            EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(c.type, 1.0f), 1.0f);
        }
    }
}

TEST(EasyType, CurvesInsideTheRange)
{
    struct Case
    {
        LerpType type;
        float t;
        float expected;
    };
    // The expected values follow from the powers: EaseInCubic at 0.5 is 0.5^3 = 0.125, and
    // EaseOutCubic is 1 - 0.125 = 0.875. The in-out curves join two scaled halves: the quad one
    // gives 2 * 0.25^2 = 0.125 at 0.25 and 1 - 2 * 0.25^2 = 0.875 at 0.75.
    const Case cases[] = {
        {LerpType::Liner, 0.3f, 0.3f},
        {LerpType::EaseInQuad, 0.5f, 0.25f},
        {LerpType::EaseOutQuad, 0.5f, 0.75f},
        {LerpType::EaseInCubic, 0.5f, 0.125f},
        {LerpType::EaseOutCubic, 0.5f, 0.875f},
        {LerpType::EaseInQuart, 0.5f, 0.0625f},
        {LerpType::EaseOutQuart, 0.5f, 0.9375f},
        {LerpType::EaseInQuint, 0.5f, 0.03125f},
        {LerpType::EaseOutQuint, 0.5f, 0.96875f},
        // The in-out curves: first branch below 0.5, second branch from 0.5 on.
        {LerpType::EaseInOutQuad, 0.25f, 0.125f},
        {LerpType::EaseInOutQuad, 0.5f, 0.5f},
        {LerpType::EaseInOutQuad, 0.75f, 0.875f},
        {LerpType::EaseInOutCubic, 0.25f, 0.0625f},
        {LerpType::EaseInOutCubic, 0.5f, 0.5f},
        {LerpType::EaseInOutCubic, 0.75f, 0.9375f},
        {LerpType::EaseInOutQuart, 0.25f, 0.03125f},
        {LerpType::EaseInOutQuart, 0.5f, 0.5f},
        {LerpType::EaseInOutQuart, 0.75f, 0.96875f},
        {LerpType::EaseInOutQuint, 0.25f, 0.015625f},
        {LerpType::EaseInOutQuint, 0.5f, 0.5f},
        {LerpType::EaseInOutQuint, 0.75f, 0.984375f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(NameOf(c.type) + " at " + std::to_string(c.t));
        EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(c.type, c.t), c.expected);
    }
}

TEST(EasyType, ElasticCurvesOvershoot)
{
    // The expected numbers are rounded to four decimals, hence the tolerance. The in and out
    // curves mirror each other: 0.7846 at 0.1 becomes 1 - 0.7846 = 0.2154 at 0.9.
    EXPECT_NEAR(EasyType::EaseInElastic(0.1f), 0.7846f, 1e-4f);
    EXPECT_NEAR(EasyType::EaseInElastic(0.25f), 1.0040f, 1e-4f);
    EXPECT_NEAR(EasyType::EaseOutElastic(0.9f), 0.2154f, 1e-4f);
    // This curve leaves the range from 0 to 1 on both sides, so its users must accept such values.
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.4f), -0.0767f, 1e-4f);
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.6f), 1.0767f, 1e-4f);
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType::EaseInOutElastic, 0.6f), EasyType::EaseInOutElastic(0.6f));
}

TEST(EasyType, ElasticSingularPointsGiveTheirLimits)
{
    // Exact equality also rules out NaN, which equals nothing.
    EXPECT_EQ(EasyType::EaseInElastic(0.0f), 0.0f);
    EXPECT_EQ(EasyType::EaseOutElastic(1.0f), 1.0f);
    EXPECT_EQ(EasyType::EaseInOutElastic(0.5f), 0.5f);
    // The neighbouring values close in on the same limits, so an animation does not jump there.
    EXPECT_NEAR(EasyType::EaseInElastic(1e-4f), 0.0f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseOutElastic(1.0f - 1e-4f), 1.0f, 1e-3f);
    // The point 0.5 lies inside the range, so it is approached from both sides.
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f - 1e-4f), 0.5f, 1e-3f);
    EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f + 1e-4f), 0.5f, 1e-3f);
    EXPECT_EQ(EasyType::MatchedLerpType(LerpType::EaseInOutElastic, 0.5f), 0.5f);
}

TEST(EasyType, ProgressPastOneIsNotClamped)
{
    // 1 - (1 - 1.1)^2 = 0.99, so the curve turns back down past its end, while EaseInQuad goes on
    // to 1.1^2 = 1.21. A caller that wants to stop at 1 has to limit the progress itself.
    EXPECT_FLOAT_EQ(EasyType::EaseOutQuad(1.1f), 0.99f);
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType::EaseOutQuad, 1.1f), 0.99f);
    EXPECT_FLOAT_EQ(EasyType::MatchedLerpType(LerpType::EaseInQuad, 1.1f), 1.21f);
}

TEST(EasyType, LinerAndUnknownTypesReturnProgress)
{
    EXPECT_EQ(EasyType::MatchedLerpType(LerpType::Liner, 0.37f), 0.37f);
    // None of 99, -1 and 16 is a curve; 16 is the first number past the last type.
    EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(99), 0.37f), 0.37f);
    EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(-1), 0.37f), 0.37f);
    EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(16), 1.4f), 1.4f);
}

TEST(EasyType, DispatcherPicksTheNamedCurve)
{
    // A point where all sixteen curves differ, so a swapped case shows.
    for (const Curve& c : curves)
    {
        SCOPED_TRACE(NameOf(c.type));
        EXPECT_EQ(EasyType::MatchedLerpType(c.type, 0.3f), c.function(0.3f));
        for (const Curve& other : curves)
        {
            if (other.type != c.type)
            {
                EXPECT_NE(other.function(0.3f), c.function(0.3f)) << NameOf(other.type);
            }
        }
    }
}

TEST(LerpTypeNames, NamesRoundTrip)
{
    for (const Curve& c : curves)
    {
        const char* name = Engine::NameOf(Lumora::LerpTypeNames, c.type);
        ASSERT_NE(name, nullptr);
        // The start value differs from the first fifteen types, so a lookup that reports success
        // without writing fails for them.
        LerpType parsed = LerpType::EaseInOutElastic;
        ASSERT_TRUE(Engine::FromName(Lumora::LerpTypeNames, name, parsed)) << name;
        EXPECT_EQ(parsed, c.type);
    }
    EXPECT_STREQ(Engine::NameOf(Lumora::LerpTypeNames, LerpType::Liner), "Liner");
    EXPECT_STREQ(Engine::NameOf(Lumora::LerpTypeNames, LerpType::EaseInOutElastic), "EaseInOutElastic");
}

TEST(LerpTypeNames, UnknownNamesAndValues)
{
    LerpType kept = LerpType::EaseOutCubic;
    // The stored spelling is "Liner", and matching is case-sensitive. A failed lookup must leave
    // the output as it was.
    EXPECT_FALSE(Engine::FromName(Lumora::LerpTypeNames, "Linear", kept));
    EXPECT_FALSE(Engine::FromName(Lumora::LerpTypeNames, "easeoutquad", kept));
    EXPECT_FALSE(Engine::FromName(Lumora::LerpTypeNames, "", kept));
    EXPECT_EQ(kept, LerpType::EaseOutCubic);
    EXPECT_EQ(Engine::NameOf(Lumora::LerpTypeNames, static_cast<LerpType>(16)), nullptr);
    EXPECT_EQ(Engine::NameOf(Lumora::LerpTypeNames, static_cast<LerpType>(-1)), nullptr);
}
