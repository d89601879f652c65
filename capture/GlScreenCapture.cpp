#include "capture/GlScreenCapture.h"

#include "capture/PngWriter.h"
#include "engine/Image.h"
#include "render/GlApi.h"

#include <algorithm>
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
    image = Engine::Image();
    image.width = width;
    image.height = height;
    image.rgb.reserve(PngWriter::PackingRoom(width, height));
    AppendRows(rgba.data(), width, height, image.rgb);
    return true;
}

void GlScreenCapture::AppendRows(const std::uint8_t* rgba, int width, int rows, std::vector<std::uint8_t>& rgb)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3u;
    size_t at = rgb.size();
    rgb.resize(at + rowBytes * static_cast<size_t>(rows));
    // OpenGL's rows run from the bottom; pictures run from the top.
    for (int row = rows - 1; row >= 0; --row, at += rowBytes)
    {
        const std::uint8_t* source = rgba + static_cast<size_t>(row) * static_cast<size_t>(width) * 4u;
        std::uint8_t* target = rgb.data() + at;
        for (int x = 0; x < width; ++x)
        {
            target[x * 3 + 0] = source[x * 4 + 0];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 2];
        }
    }
}

bool GlScreenCapture::CaptureToPng(const std::string& path)
{
    if (!background)
    {
        // The picture goes to the writer whole and is packed in its own memory.
        Engine::Image image;
        return Capture(image) && FinishWrites() && PngWriter::Write(std::move(image), path, lastError, packing);
    }
    lastError.clear();
    if (!ready || viewport.width <= 0 || viewport.height <= 0)
    {
        return false;
    }
    TakePendingRead(true);
#if !defined(__EMSCRIPTEN__)
    // Errors left by earlier calls would read as this read-back's failing (a few at most: a
    // driver keeps one flag per kind of error).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
#endif
    pending.width = viewport.width;
    pending.height = viewport.height;
    pending.path = path;
    const auto size = static_cast<GLsizeiptr>(pending.width) * static_cast<GLsizeiptr>(pending.height) * 4;
    // Made as a screenshot starts and freed once its last band is in the picture, so a screen
    // of RGBA is neither held between level ends nor beside the picture while it is packed.
    glGenBuffers(1, &pending.buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
#if !defined(__EMSCRIPTEN__)
    pending.banded = true;
    // Filled a band at a time: its pages are first touched as each band comes in. The room for
    // packing it in place comes with it, so the writer needs no second copy.
    pending.image.width = pending.width;
    pending.image.height = pending.height;
    pending.image.rgb.reserve(PngWriter::PackingRoom(pending.width, pending.height));
#endif
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, pending.width, pending.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    pending.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#if defined(__EMSCRIPTEN__)
    // A page's glGetError waits for the GPU process: only a missing fence says it failed.
    const bool failed = pending.fence == nullptr;
#else
    const bool failed = glGetError() != GL_NO_ERROR || pending.fence == nullptr;
#endif
    if (failed)
    {
        // A driver that cannot read into a buffer still gives the picture the plain way.
        DropPendingRead();
        return ScreenCapture::CaptureToPng(path);
    }
    return true;
}

void GlScreenCapture::Poll() { TakePendingRead(false); }

bool GlScreenCapture::ReadBackDone(bool wait)
{
    GLsync fence = static_cast<GLsync>(pending.fence);
#if defined(__EMSCRIPTEN__)
    // A page cannot wait on the GPU: the fence's state moves on between the browser's tasks, so
    // a frame asks and comes back next frame. Asked to wait, it reads the buffer anyway, and the
    // browser finishes the copy first.
    GLint status = GL_UNSIGNALED;
    glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED || wait;
#else
    const GLenum state = glClientWaitSync(fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? 10'000'000'000ull : 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
#endif
}

bool GlScreenCapture::ReadBand(int rows)
{
    rows = std::min(rows, pending.height - pending.rowsRead);
    const auto rowBytes = static_cast<GLsizeiptr>(pending.width) * 4;
    // The picture's rows from the top: the buffer's last rows first.
    const GLintptr offset = static_cast<GLintptr>(pending.height - pending.rowsRead - rows) * rowBytes;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
#if defined(__EMSCRIPTEN__)
    std::vector<std::uint8_t> rgba(static_cast<size_t>(rowBytes * rows));
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, offset, rowBytes * rows, rgba.data());
    const void* mapped = rgba.data();
#else
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, offset, rowBytes * rows, GL_MAP_READ_BIT);
#endif
    if (mapped != nullptr)
    {
        AppendRows(static_cast<const std::uint8_t*>(mapped), pending.width, rows, pending.image.rgb);
#if !defined(__EMSCRIPTEN__)
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
#endif
        pending.rowsRead += rows;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped != nullptr;
}

void GlScreenCapture::TakePendingRead(bool wait)
{
    if (pending.fence != nullptr)
    {
        const bool done = ReadBackDone(wait);
        if (!done && !wait)
        {
            return;
        }
        glDeleteSync(static_cast<GLsync>(pending.fence));
        pending.fence = nullptr;
        if (!done)
        {
            lastError = "the screen's read-back did not finish";
        }
        else if (!pending.banded)
        {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
            const auto size = static_cast<GLsizeiptr>(pending.width) * static_cast<GLsizeiptr>(pending.height) * 4;
#if defined(__EMSCRIPTEN__)
            // WebGL 2 has no mapping: the buffer is copied out.
            std::vector<std::uint8_t> rgba(static_cast<size_t>(size));
            glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, size, rgba.data());
            const void* mapped = rgba.data();
#else
            const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
#endif
            if (mapped != nullptr)
            {
                Engine::Image image;
                image.width = pending.width;
                image.height = pending.height;
                image.rgb.reserve(PngWriter::PackingRoom(pending.width, pending.height));
                AppendRows(static_cast<const std::uint8_t*>(mapped), pending.width, pending.height, image.rgb);
#if !defined(__EMSCRIPTEN__)
                glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
#endif
                writer.Write(std::move(image), pending.path, packing, lastError);
            }
            else
            {
                lastError = "the screen could not be read back";
            }
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        }
        if (!done || !pending.banded)
        {
            DropPendingRead();
            return;
        }
        // Done on the desktop: the first band comes now.
    }
    if (!pending.banded)
    {
        if (pending.buffer != 0)
        {
            DropPendingRead();
        }
        return;
    }
    const int bandRows = std::max(1, BandPixels / std::max(1, pending.width));
    bool read = true;
    do
    {
        read = ReadBand(wait ? pending.height : bandRows);
    } while (read && wait && pending.rowsRead < pending.height);
    if (read && pending.rowsRead < pending.height)
    {
        return;
    }
    if (read)
    {
        writer.Write(std::move(pending.image), pending.path, packing, lastError);
    }
    else
    {
        lastError = "the screen could not be read back";
    }
    DropPendingRead();
}

void GlScreenCapture::DropPendingRead()
{
    if (pending.fence != nullptr)
    {
        glDeleteSync(static_cast<GLsync>(pending.fence));
    }
    if (pending.buffer != 0)
    {
        glDeleteBuffers(1, &pending.buffer);
    }
    pending = PendingRead{};
}

void GlScreenCapture::ReleaseGl() { DropPendingRead(); }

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
