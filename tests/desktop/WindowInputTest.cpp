/*
 * Checks how a desktop window of any size maps onto a centred 9:16 picture, and how pointer input
 * reaches the game in that picture's pixels. Two table tests cover the arithmetic alone: fitting
 * the viewport, then turning window points into viewport pixels. The last test opens a real
 * offscreen window, pushes synthetic SDL events through its polling, and samples the input state
 * frame by frame. It is skipped where such a window cannot be opened.
 */
#include "desktop/Window.h"
#include "engine/Input.h"
#include "tests/desktop/KeepGlDriverLoaded.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

using namespace Lumora;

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
    // Widths round to the nearest pixel: 1080 high wants 1080 * 9 / 16 = 607.5, so 608, and (1920
    // - 608) / 2 = 656 is left on each side. Rounding also keeps the 1 x 1 window from ending up
    // with no width.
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
    // Window y runs down, viewport y runs up. In the wide window the bar is (1000 - 540) / 2 =
    // 230, so (330, 910) becomes (330 - 230, 960 - 910) = (100, 50). In the tall one, 1200 - 1100
    // - 120 = -20 clamps to 0 and counts as outside. Points exactly on an edge count as inside.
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
        // No row expects -1, so a call that leaves the outputs unwritten fails, including when it
        // returns false.
        float x = -1.0f;
        float y = -1.0f;
        const bool inside = GameViewport::WindowToViewport(c.windowX, c.windowY, c.windowWidth, c.windowHeight,
                                                           c.drawableWidth, c.drawableHeight, viewport, x, y);
        EXPECT_FLOAT_EQ(x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(y, c.expectedY) << c.what;
        EXPECT_EQ(inside, c.inside) << c.what;
    }
}

SDL_Event MouseButton(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    // SDL gives mouse events it makes from touches the id SDL_TOUCH_MOUSEID; 0 stands for a real
    // mouse.
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL finger positions are fractions of the window from its top left, so (0.25, 0.75) of 540 x 960
// is the point (135, 720).
SDL_Event Finger(Uint32 type, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 7;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(WindowPointer, AClickOrTapWithinOneFrameIsAPressThenARelease)
{
    KeepGlDriverLoaded();
    Window window;
    Window::Options options;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    if (!window.Open(options, error))
    {
        GTEST_SKIP() << "no offscreen window here: " << error;
    }
    // Events queued while the window opened must not mix with the pushed ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    struct Case
    {
        const char* what;
        SDL_Event down;
        SDL_Event up;
    };
    // Both 540 x 960 window points at (135, 720) are game pixels (135, 240).
    const Case cases[] = {
        {"mouse click", MouseButton(SDL_MOUSEBUTTONDOWN, 135, 720), MouseButton(SDL_MOUSEBUTTONUP, 135, 720)},
        {"touch tap", Finger(SDL_FINGERDOWN, 0.25f, 0.75f), Finger(SDL_FINGERUP, 0.25f, 0.75f)},
    };
    // Copied because SDL_PushEvent takes a non-const pointer.
    for (Case c : cases)
    {
        // A fresh state per case keeps the mouse click from leaking into the touch tap.
        Engine::InputState input;
        ASSERT_EQ(SDL_PushEvent(&c.down), 1) << SDL_GetError();
        ASSERT_EQ(SDL_PushEvent(&c.up), 1) << SDL_GetError();
        // Both events arrive in one poll, yet press and release must show up in separate samples,
        // or a quick tap would be lost.
        window.PollEvents(input);

        input.Sample();
        EXPECT_TRUE(input.PressedThisFrame()) << c.what;
        EXPECT_FLOAT_EQ(input.Position().x, 135.0f) << c.what;
        EXPECT_FLOAT_EQ(input.Position().y, 240.0f) << c.what;
        input.Sample();
        EXPECT_TRUE(input.ReleasedThisFrame()) << c.what;
        EXPECT_FLOAT_EQ(input.Position().x, 135.0f) << c.what;
        input.Sample();
        EXPECT_FALSE(input.Held() || input.PressedThisFrame() || input.ReleasedThisFrame()) << c.what;
    }
}

} // namespace
