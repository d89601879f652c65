#include "desktop/Window.h"

#include <gtest/gtest.h>

namespace
{

TEST(GameViewport, KeepsAPortraitColumnInAnyWindow)
{
    struct Case
    {
        int drawableWidth;
        int drawableHeight;
        GameViewport expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},      // the default window, exactly 9:16
        {1080, 1920, {0, 0, 1080, 1920}},  // the same window on a high-DPI screen
        {1080, 960, {270, 0, 540, 960}},   // wide: bars left and right
        {1920, 1080, {656, 0, 608, 1080}}, // a full-HD monitor in fullscreen
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
        {541, 960, {0, 0, 540, 960}},      // one pixel too wide: the odd pixel goes to the left bar
        {1, 1, {0, 0, 1, 1}},              // tiny, still something to draw into
        {0, 0, {0, 0, 0, 0}},              // minimised
    };
    for (const Case& c : cases)
    {
        const GameViewport got = GameViewport::Fit(c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(got, c.expected) << c.drawableWidth << "x" << c.drawableHeight << " gave " << got.x << "," << got.y
                                   << " " << got.width << "x" << got.height;
    }
}

TEST(WindowPointer, WindowPointsBecomeViewportPixelsFromTheBottomLeft)
{
    struct Case
    {
        const char* what;
        float windowX, windowY;
        int windowWidth, windowHeight, drawableWidth, drawableHeight;
        float expectedX, expectedY;
        bool inside;
    };
    const Case cases[] = {
        {"top left corner", 0, 0, 540, 960, 540, 960, 0, 960, true},
        {"bottom right corner", 540, 960, 540, 960, 540, 960, 540, 0, true},
        {"high-DPI doubles the pixels", 270, 240, 540, 960, 1080, 1920, 540, 1440, true},
        {"wide window: offset by the left bar", 330, 910, 1000, 960, 1000, 960, 100, 50, true},
        {"tall window: offset by the bottom bar", 100, 1100, 540, 1200, 540, 1200, 100, 0, false},
        {"in the left bar: clamped to the edge", 10, 480, 1000, 960, 1000, 960, 0, 480, false},
        {"past the right edge while dragging", 990, 480, 1000, 960, 1000, 960, 540, 480, false},
    };
    for (const Case& c : cases)
    {
        const GameViewport viewport = GameViewport::Fit(c.drawableWidth, c.drawableHeight);
        float x = -1.0f;
        float y = -1.0f;
        const bool inside = GameViewport::WindowToViewport(c.windowX, c.windowY, c.windowWidth, c.windowHeight,
                                                           c.drawableWidth, c.drawableHeight, viewport, x, y);
        EXPECT_FLOAT_EQ(x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(y, c.expectedY) << c.what;
        EXPECT_EQ(inside, c.inside) << c.what;
    }
}

} // namespace
