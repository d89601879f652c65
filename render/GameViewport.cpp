/*
 * Works out where the portrait picture sits in the drawable area, and carries pointer positions
 * from the window into that rectangle.
 */
#include "render/GameViewport.h"

#include <algorithm>
#include <cmath>

namespace Lumora
{

GameViewport GameViewport::Fit(int drawableWidth, int drawableHeight)
{
    GameViewport fitted;
    if (drawableWidth <= 0 || drawableHeight <= 0)
    {
        // An area without size gives the all-zero viewport.
        return fitted;
    }
    // Compare 9 * h with 16 * w in integers, so an exact 9:16 window never loses a pixel.
    if (static_cast<long long>(drawableWidth) * 16 >= static_cast<long long>(drawableHeight) * 9)
    {
        // Wide areas are limited by height: 1920 by 1080 gives a width of 607.5, rounded to 608,
        // and x becomes (1920 - 608) / 2 = 656.
        fitted.height = drawableHeight;
        fitted.width = std::max(1, static_cast<int>(std::lround(drawableHeight * 9.0 / 16.0)));
        fitted.width = std::min(fitted.width, drawableWidth);
    }
    else
    {
        fitted.width = drawableWidth;
        fitted.height = std::max(1, static_cast<int>(std::lround(drawableWidth * 16.0 / 9.0)));
        fitted.height = std::min(fitted.height, drawableHeight);
    }
    // When the leftover is odd, integer division puts the extra pixel at the right or the top.
    fitted.x = (drawableWidth - fitted.width) / 2;
    fitted.y = (drawableHeight - fitted.height) / 2;
    return fitted;
}

bool GameViewport::WindowToViewport(float windowX, float windowY, int windowWidthPoints, int windowHeightPoints,
                                    int drawableW, int drawableH, const GameViewport& vp, float& outX, float& outY)
{
    // High-DPI screens have more drawable pixels than window points.
    const float scaleX =
        windowWidthPoints > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowWidthPoints) : 1;
    const float scaleY =
        windowHeightPoints > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowHeightPoints) : 1;
    const float pixelX = windowX * scaleX;
    // Scaled to pixels before the flip: with 1600 pixels over 800 points, a y of 100 becomes 1600
    // - 200 = 1400.
    const float pixelYFromBottom = static_cast<float>(drawableH) - windowY * scaleY;
    const float x = pixelX - static_cast<float>(vp.x);
    const float y = pixelYFromBottom - static_cast<float>(vp.y);
    const float w = static_cast<float>(vp.width);
    const float h = static_cast<float>(vp.height);
    // Both outputs are written even when the result is false; points exactly on the border count
    // as inside.
    outX = std::clamp(x, 0.0f, w);
    outY = std::clamp(y, 0.0f, h);
    return x >= 0.0f && x <= w && y >= 0.0f && y <= h;
}

} // namespace Lumora
