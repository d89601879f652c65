#include "interface/UiShapeAtlas.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Lumora;

namespace
{

using Profile = UiShapeAtlas::Profile;

// What the GPU does with a corner: reads the texels around a point with bilinear filtering
// (texel centres at half texels) and turns the blended byte into coverage.
float Sampled(Profile profile, float reach, const UiShapeAtlas::Corner& corner, const std::vector<std::uint8_t>& texels,
              int side, float qx, float qy)
{
    auto at = [&](int i, int j)
    {
        i = std::clamp(i, 0, side - 1);
        j = std::clamp(j, 0, side - 1);
        return static_cast<float>(texels[static_cast<std::size_t>(j * side + i)]) / 255.0f;
    };
    // Below Low the renderer samples at Low, as the nine pieces do.
    const float tx = std::max(qx, corner.low) - corner.start - 0.5f;
    const float ty = std::max(qy, corner.low) - corner.start - 0.5f;
    const int i = static_cast<int>(std::floor(tx));
    const int j = static_cast<int>(std::floor(ty));
    const float fx = tx - static_cast<float>(i);
    const float fy = ty - static_cast<float>(j);
    const float t =
        (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) + (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    float scale = 0.0f;
    float offset = 0.0f;
    UiShapeAtlas::CoverageOfTexel(profile, reach, scale, offset);
    float c = std::clamp(t * scale + offset, 0.0f, 1.0f);
    if (profile == Profile::Soft)
    {
        c = c * c * (3.0f - 2.0f * c);
    }
    return c;
}

TEST(UiShapeAtlasTest, SampledCornersMatchTheRoundedBoxWorkedOutPerPixel)
{
    struct Shape
    {
        Profile profile;
        float radius;
        float reach;
        // The largest difference allowed in coverage anywhere.
        float tolerance;
    };
    // Square corners have a crease on the diagonal that blending between texels rounds a little;
    // round ones are smooth.
    const Shape shapes[] = {
        {Profile::Edge, 0.0f, 0.5f, 0.25f},  {Profile::Edge, 3.25f, 0.5f, 0.05f}, {Profile::Edge, 12.5f, 0.5f, 0.02f},
        {Profile::Edge, 40.0f, 0.5f, 0.02f}, {Profile::Soft, 10.0f, 6.0f, 0.02f}, {Profile::Soft, 2.0f, 8.0f, 0.03f},
    };
    for (const Shape& shape : shapes)
    {
        std::vector<std::uint8_t> texels;
        int side = 0;
        const UiShapeAtlas::Corner corner =
            UiShapeAtlas::Rasterise(shape.profile, shape.radius, shape.reach, texels, side);
        ASSERT_EQ(texels.size(), static_cast<std::size_t>(side * side));
        EXPECT_GE(corner.start + static_cast<float>(side), corner.high + 0.5f) << "room for the outer edge";
        float worstEdge = 0.0f;
        float worst = 0.0f;
        // Points off the texel grid, from well inside to past the outline.
        for (float qy = corner.low - 3.0f; qy <= corner.high + 1.0f; qy += 0.37f)
        {
            for (float qx = corner.low - 3.0f; qx <= corner.high + 1.0f; qx += 0.29f)
            {
                const float want = UiShapeAtlas::Coverage(shape.profile, shape.radius, shape.reach, qx, qy);
                const float got = Sampled(shape.profile, shape.reach, corner, texels, side, qx, qy);
                const float error = std::fabs(got - want);
                worst = std::max(worst, error);
                // Along a straight edge the distance is linear, so blending it is exact.
                if (qx < corner.low)
                {
                    worstEdge = std::max(worstEdge, error);
                }
            }
        }
        EXPECT_LT(worst, shape.tolerance) << shape.radius << " " << shape.reach;
        EXPECT_LT(worstEdge, 0.01f) << shape.radius << " " << shape.reach;
        // The middle of a panel is solid and past the reach there is nothing.
        EXPECT_FLOAT_EQ(Sampled(shape.profile, shape.reach, corner, texels, side, corner.low, corner.low), 1.0f);
        EXPECT_FLOAT_EQ(Sampled(shape.profile, shape.reach, corner, texels, side, corner.high + 0.5f, 0.0f), 0.0f);
    }
}

// An icon asked for on two frames running gets its entry on the second.
UiShapeAtlas::Lookup Steady(UiShapeAtlas& atlas, int id, float side, float fx, UiShapeAtlas::Icon& out)
{
    atlas.FindIcon(id, side, fx, 0.0f, out);
    atlas.NextFrame();
    return atlas.FindIcon(id, side, fx, 0.0f, out);
}

TEST(UiShapeAtlasTest, OnlyIconsAskedForTwoFramesRunningAreKept)
{
    UiShapeAtlas atlas;
    UiShapeAtlas::Icon icon;
    // A growing icon is a new size every frame and never gets an entry.
    for (int frame = 0; frame < 5; ++frame)
    {
        atlas.NextFrame();
        EXPECT_EQ(atlas.FindIcon(4, 10.0f + static_cast<float>(frame), 0.0f, 0.0f, icon),
                  UiShapeAtlas::Lookup::NotSteady);
    }
    EXPECT_EQ(atlas.EntryCount(), 0);
    // A still one gets it on the second frame, fresh, then finds it drawn.
    atlas.NextFrame();
    EXPECT_EQ(Steady(atlas, 4, 20.0f, 0.0f, icon), UiShapeAtlas::Lookup::Found);
    EXPECT_TRUE(icon.fresh);
    atlas.NextFrame();
    EXPECT_EQ(atlas.FindIcon(4, 20.0f, 0.0f, 0.0f, icon), UiShapeAtlas::Lookup::Found);
    EXPECT_FALSE(icon.fresh);
    // A frame without it between two asks starts the count again.
    atlas.NextFrame();
    EXPECT_EQ(atlas.FindIcon(5, 20.0f, 0.0f, 0.0f, icon), UiShapeAtlas::Lookup::NotSteady);
    atlas.NextFrame();
    atlas.NextFrame();
    EXPECT_EQ(atlas.FindIcon(5, 20.0f, 0.0f, 0.0f, icon), UiShapeAtlas::Lookup::NotSteady);
}

TEST(UiShapeAtlasTest, EntriesAreKeptApartUntilTheTextureIsFullAndFoundAgainUntilReset)
{
    UiShapeAtlas atlas;
    std::vector<UiShapeAtlas::Icon> placed;
    UiShapeAtlas::Icon icon;
    // Filled once while it is small, the texture is square from its reset on.
    for (int id = 1; Steady(atlas, id, 40.0f, 0.0f, icon) == UiShapeAtlas::Lookup::Found; ++id)
    {
        ASSERT_LT(id, 10000);
    }
    atlas.Reset();
    ASSERT_EQ(atlas.Height(), UiShapeAtlas::Size);
    // Icons of many sizes fill the texture; none overlaps another or leaves the texture.
    int made = 0;
    while (Steady(atlas, 1 + made % 24, 6.0f + static_cast<float>(made % 50), 0.0f, icon) ==
           UiShapeAtlas::Lookup::Found)
    {
        EXPECT_TRUE(icon.fresh);
        placed.push_back(icon);
        ++made;
        ASSERT_LT(made, 10000);
    }
    EXPECT_GT(made, 100);
    for (std::size_t a = 0; a < placed.size(); ++a)
    {
        const UiShapeAtlas::Icon& p = placed[a];
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + p.size, UiShapeAtlas::Size);
        EXPECT_LE(p.y + p.size, atlas.Height());
        EXPECT_GE(p.centreX - p.side, 2.0f) << "the icon's square and its soft edge fit the entry";
        EXPECT_LE(p.centreX + p.side, static_cast<float>(p.size) - 2.0f);
        for (std::size_t b = a + 1; b < placed.size(); ++b)
        {
            const UiShapeAtlas::Icon& q = placed[b];
            const bool apart = p.x + p.size <= q.x || q.x + q.size <= p.x || p.y + p.size <= q.y || q.y + q.size <= p.y;
            ASSERT_TRUE(apart) << a << " and " << b;
        }
    }
    // The same icon at the same size and pixel fraction is the same entry, drawn already.
    UiShapeAtlas::Icon again;
    ASSERT_EQ(atlas.FindIcon(1, 6.0f, 0.0f, 0.0f, again), UiShapeAtlas::Lookup::Found);
    EXPECT_FALSE(again.fresh);
    EXPECT_EQ(again.x, placed[0].x);
    EXPECT_EQ(again.y, placed[0].y);

    atlas.Reset();
    EXPECT_EQ(atlas.EntryCount(), 0);
    ASSERT_EQ(Steady(atlas, 1, 6.0f, 0.0f, again), UiShapeAtlas::Lookup::Found);
    EXPECT_TRUE(again.fresh);
    // A quarter pixel further along is drawn apart, so it is sampled as sharply.
    UiShapeAtlas::Icon shifted;
    ASSERT_EQ(Steady(atlas, 1, 6.0f, 0.25f, shifted), UiShapeAtlas::Lookup::Found);
    EXPECT_TRUE(shifted.fresh);
    EXPECT_NE(shifted.x, again.x);
    EXPECT_FLOAT_EQ(shifted.centreX - std::floor(shifted.centreX), 0.25f);
}

TEST(UiShapeAtlasTest, AFullTextureGrowsSquareAtItsResetAndNoFurther)
{
    // Fills the texture with one icon size, each entry a new pixel fraction; how many fitted.
    auto fill = [](UiShapeAtlas& atlas)
    {
        UiShapeAtlas::Icon icon;
        int made = 0;
        int lowest = 0;
        while (Steady(atlas, 1 + made, 20.0f, 0.0f, icon) == UiShapeAtlas::Lookup::Found)
        {
            lowest = std::max(lowest, icon.y + icon.size);
            ++made;
        }
        EXPECT_LE(lowest, atlas.Height());
        return made;
    };
    UiShapeAtlas atlas;
    EXPECT_EQ(atlas.Height(), UiShapeAtlas::Size / 2);
    const int half = fill(atlas);
    atlas.Reset();
    EXPECT_EQ(atlas.Height(), UiShapeAtlas::Size);
    const int square = fill(atlas);
    EXPECT_GE(square, 2 * half - 1);
    atlas.Reset();
    EXPECT_EQ(atlas.Height(), UiShapeAtlas::Size);
    EXPECT_EQ(fill(atlas), square);
}

} // namespace
