/*
 * Tries the browser's own capture first, then falls back to the base class's.
 */
#include "web/WebScreenCapture.h"

// In web/WebCapture.js.
extern "C" int lumora_capture_png(int x, int top, int width, int height, const char* path);

namespace Lumora
{

bool WebScreenCapture::CaptureToPng(const std::string& path)
{
    const GameViewport& area = Viewport();
    // The height test keeps the flipped top row from going negative: 1000 - 100 - 600 gives 300.
    if (area.width > 0 && area.height > 0 && drawableHeight >= area.y + area.height &&
        lumora_capture_png(area.x, drawableHeight - area.y - area.height, area.width, area.height, path.c_str()) != 0)
    {
        return true;
    }
    return GlScreenCapture::CaptureToPng(path);
}

} // namespace Lumora
