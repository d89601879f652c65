#include "capture/GlScreenCapture.h"

#include "capture/PngWriter.h"
#include "engine/Image.h"
#include "render/GlApi.h"

#include <cstring>
#include <vector>

bool GlScreenCapture::Capture(Engine::Image& image)
{
    lastError.clear();
    if (!ready || viewport.width <= 0 || viewport.height <= 0)
    {
        return false;
    }
    const int width = viewport.width;
    const int height = viewport.height;
    // RGBA is the one read-back format every OpenGL and OpenGL ES driver must give.
#if !defined(__EMSCRIPTEN__)
    // Only this read's own failure counts, not something left over from earlier drawing. (Not
    // in a browser: there each glGetError waits for the GPU process, and WebGL 2 always reads
    // RGBA bytes from the page's own framebuffer.)
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
#endif
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#if !defined(__EMSCRIPTEN__)
    if (glGetError() != GL_NO_ERROR)
    {
        return false;
    }
#endif
    image = Engine::Image(width, height);
    // OpenGL's rows run from the bottom; pictures run from the top.
    for (int row = 0; row < height; ++row)
    {
        const std::uint8_t* source = rgba.data() + static_cast<size_t>(height - 1 - row) * width * 4u;
        std::uint8_t* target = image.rgb.data() + static_cast<size_t>(row) * width * 3u;
        for (int x = 0; x < width; ++x)
        {
            target[x * 3 + 0] = source[x * 4 + 0];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    return true;
}

bool GlScreenCapture::WritePng(const Engine::Image& image, const std::string& path)
{
    if (background)
    {
        return writer.Write(image, path, packing, lastError);
    }
    return FinishWrites() && PngWriter::Write(image, path, lastError, packing);
}

bool GlScreenCapture::FinishWrites() { return writer.Drain(lastError); }
