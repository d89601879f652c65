#pragma once

namespace Lumora
{

// The part of the drawable area where the game is shown, in drawable pixels with the origin at
// the bottom left (as glViewport takes it). The game is portrait: whatever the window's shape,
// it keeps a 9:16 column in the middle and the rest is letterbox.
struct GameViewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const GameViewport& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }

    // The largest 9:16 rectangle centred in a drawable area of the given size.
    static GameViewport Fit(int drawableWidth, int drawableHeight);

    // A point in window coordinates (origin top left, in the window system's points: SDL's, or a page's CSS pixels) to
    // game viewport pixels with the origin at the bottom left. Held drags may leave the viewport, so the result is
    // clamped to it; the return says whether the point was inside.
    static bool WindowToViewport(float windowX, float windowY, int windowWidth, int windowHeight, int drawableWidth,
                                 int drawableHeight, const GameViewport& viewport, float& outX, float& outY);
};

} // namespace Lumora
