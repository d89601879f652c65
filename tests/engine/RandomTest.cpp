#include "engine/Random.h"

#include "engine/World.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace Engine;

namespace
{
// Seeds whose first draw is the lowest and the highest 24-bit value, found by a search over
// seeds; the tests check that this is still so before relying on it.
constexpr std::uint64_t seedOfLowestDraw = 3054910;
constexpr std::uint64_t seedOfHighestDraw = 19333426;

std::vector<std::uint32_t> Draws(std::uint64_t seed, int count)
{
    RandomState random(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back(random.Next());
    }
    return out;
}
} // namespace

TEST(Random, SameSeedSameSequence)
{
    EXPECT_EQ(Draws(42, 64), Draws(42, 64));
    EXPECT_NE(Draws(42, 64), Draws(43, 64));
    EXPECT_NE(Draws(0, 4), std::vector<std::uint32_t>(4, 0u)); // seed 0 still gives a working generator

    // The world's generator is the one its options seed, and InitState restarts it.
    World world(WorldOptions{7});
    RandomState reference(7);
    const int first = Random::Range(0, 1000);
    EXPECT_EQ(first, reference.Range(0, 1000));
    EXPECT_EQ(Random::Value(), reference.Value());
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

TEST(Random, WholeNumbersExcludeTheUpperBound)
{
    RandomState random(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int v = random.Range(-3, 2);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1}));

    EXPECT_EQ(random.Range(4, 4), 4);
    EXPECT_EQ(random.Range(0, 1), 0);
    // The widest range neither overflows nor reaches the upper bound.
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_LT(random.Range(INT32_MIN, INT32_MAX), INT32_MAX);
    }
}

TEST(Random, HighestDrawStaysBelowTheUpperBound)
{
    RandomState probe(seedOfHighestDraw);
    ASSERT_EQ(probe.Next() >> 8, 0xFFFFFFu);
    RandomState random(seedOfHighestDraw);
    EXPECT_EQ(random.Range(0, 10), 9);
}

TEST(Random, FloatRangeCanTakeEitherBound)
{
    RandomState lowProbe(seedOfLowestDraw);
    ASSERT_EQ(lowProbe.Next() >> 8, 0u);
    RandomState highProbe(seedOfHighestDraw);
    ASSERT_EQ(highProbe.Next() >> 8, 0xFFFFFFu);

    EXPECT_EQ(RandomState(seedOfLowestDraw).Range(-2.5f, 7.25f), -2.5f);
    EXPECT_EQ(RandomState(seedOfHighestDraw).Range(-2.5f, 7.25f), 7.25f);
    EXPECT_EQ(RandomState(seedOfLowestDraw).Value(), 0.0f);
    EXPECT_EQ(RandomState(seedOfHighestDraw).Value(), 1.0f);
    EXPECT_EQ(RandomState(seedOfHighestDraw).Range(0.1f, 0.3f), 0.3f);
}

TEST(Random, FloatsStayInsideTheBounds)
{
    RandomState random(11);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 5000; ++i)
    {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = random.Range(3.0f, 4.0f);
        ASSERT_GE(r, 3.0f);
        ASSERT_LE(r, 4.0f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}
