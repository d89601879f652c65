#include "capture/GlScreenCapture.h"

#include "capture/PngWriter.h"
#include "engine/Image.h"
#include "render/GlApi.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Lumora
{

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
    image = FromReadBack(rgba.data(), width, height);
    return true;
}

Engine::Image GlScreenCapture::FromReadBack(const std::uint8_t* rgba, int width, int height)
{
    Engine::Image image(width, height);
    // OpenGL's rows run from the bottom; pictures run from the top.
    for (int row = 0; row < height; ++row)
    {
        const std::uint8_t* source = rgba + static_cast<size_t>(height - 1 - row) * width * 4u;
        std::uint8_t* target = image.rgb.data() + static_cast<size_t>(row) * width * 3u;
        for (int x = 0; x < width; ++x)
        {
            target[x * 3 + 0] = source[x * 4 + 0];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    return image;
}

bool GlScreenCapture::CaptureToPng(const std::string& path)
{
#if defined(__EMSCRIPTEN__)
    // WebGL 2 cannot map a buffer; the page reads back at once and stores the picture later.
    return ScreenCapture::CaptureToPng(path);
#else
    if (!background)
    {
        return ScreenCapture::CaptureToPng(path);
    }
    lastError.clear();
    if (!ready || viewport.width <= 0 || viewport.height <= 0)
    {
        return false;
    }
    TakePendingRead(true);
    // Errors left by earlier calls would read as this read-back's failing (a few at most: a
    // driver keeps one flag per kind of error).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    pending.width = viewport.width;
    pending.height = viewport.height;
    pending.path = path;
    glGenBuffers(1, &pending.buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER,
                 static_cast<GLsizeiptr>(pending.width) * static_cast<GLsizeiptr>(pending.height) * 4, nullptr,
                 GL_STREAM_READ);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, pending.width, pending.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    pending.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (glGetError() != GL_NO_ERROR || pending.fence == nullptr)
    {
        // A driver that cannot read into a buffer still gives the picture the plain way.
        if (pending.fence != nullptr)
        {
            glDeleteSync(static_cast<GLsync>(pending.fence));
        }
        glDeleteBuffers(1, &pending.buffer);
        pending = PendingRead{};
        return ScreenCapture::CaptureToPng(path);
    }
    return true;
#endif
}

void GlScreenCapture::Poll()
{
#if !defined(__EMSCRIPTEN__)
    TakePendingRead(false);
#endif
}

void GlScreenCapture::TakePendingRead(bool wait)
{
#if !defined(__EMSCRIPTEN__)
    if (pending.buffer == 0)
    {
        return;
    }
    GLsync fence = static_cast<GLsync>(pending.fence);
    if (fence != nullptr)
    {
        const GLenum state =
            glClientWaitSync(fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? 10'000'000'000ull : 0);
        const bool done = state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
        if (!done && !wait)
        {
            return;
        }
        glDeleteSync(fence);
        if (done)
        {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
            const auto size = static_cast<GLsizeiptr>(pending.width) * static_cast<GLsizeiptr>(pending.height) * 4;
            const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
            if (mapped != nullptr)
            {
                Engine::Image image =
                    FromReadBack(static_cast<const std::uint8_t*>(mapped), pending.width, pending.height);
                glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                writer.Write(std::move(image), pending.path, packing, lastError);
            }
            else
            {
                lastError = "the screen could not be read back";
            }
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        }
        else
        {
            lastError = "the screen's read-back did not finish";
        }
    }
    glDeleteBuffers(1, &pending.buffer);
    pending = PendingRead{};
#else
    (void)wait;
#endif
}

bool GlScreenCapture::WritePng(const Engine::Image& image, const std::string& path)
{
    if (background)
    {
        return writer.Write(image, path, packing, lastError);
    }
    return FinishWrites() && PngWriter::Write(image, path, lastError, packing);
}

bool GlScreenCapture::FinishWrites()
{
    lastError.clear();
    TakePendingRead(true);
    if (!lastError.empty())
    {
        std::string readBackError = lastError;
        writer.Drain(lastError);
        lastError = std::move(readBackError);
        return false;
    }
    return writer.Drain(lastError);
}

} // namespace Lumora
