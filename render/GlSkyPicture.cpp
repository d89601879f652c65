#include "render/GlSkyPicture.h"

#include "render/GlApi.h"

#include <cstring>

namespace Lumora
{

namespace
{

// Not in OpenGL ES's header; only the desktop asks for it.
constexpr GLenum BlueFirst = 0x80E1; // GL_BGRA

bool HasExtension(const char* wanted)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && std::strcmp(name, wanted) == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

GlSkyPicture::~GlSkyPicture() { Release(); }

void GlSkyPicture::Init(bool openGlEs)
{
    Release();
    gles = openGlEs;
    // Mesa draws into a window bottom row first and into a framebuffer of the game's own top row
    // first; a triangle is then set up from the other side and its colours blended with other
    // roundings, a level apart here and there. With the switch the picture is stored as the
    // window is: drawn the same to the bit, and copied row for row without turning it over.
    flipY = !gles && HasExtension("GL_MESA_framebuffer_flip_y");
}

void GlSkyPicture::Free(Buffer& buffer)
{
    if (buffer.framebuffer != 0)
    {
        glDeleteFramebuffers(1, &buffer.framebuffer);
        buffer.framebuffer = 0;
    }
    if (buffer.texture != 0)
    {
        glDeleteTextures(1, &buffer.texture);
        buffer.texture = 0;
    }
}

void GlSkyPicture::Release()
{
    Free(drawn);
    Free(kept);
    width = height = 0;
    valid = false;
    held.clear();
}

bool GlSkyPicture::Holds(int w, int h, const std::vector<float>& key) const
{
    return valid && w == width && h == height && key == held;
}

bool GlSkyPicture::Make(Buffer& buffer, bool windowLayout) const
{
    glGenTextures(1, &buffer.texture);
    glBindTexture(GL_TEXTURE_2D, buffer.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (windowLayout)
    {
        // Asked for in this order without a size, Mesa stores the texture in that order.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, BlueFirst, GL_UNSIGNED_BYTE, nullptr);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &buffer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.texture, 0);
#if !defined(__EMSCRIPTEN__)
    if (flipY)
    {
        glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    }
#endif
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Free(buffer);
        return false;
    }
    return true;
}

bool GlSkyPicture::StartDrawing(int w, int h)
{
    valid = false;
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    if (w != width || h != height)
    {
        Release();
        width = w;
        height = h;
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    if (drawn.framebuffer == 0 && !Make(drawn, false))
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawn.framebuffer);
    return true;
}

void GlSkyPicture::Keep(const std::vector<float>& key, unsigned target)
{
    held = key;
    valid = true;
    // A desktop window keeps blue first, and Mesa copies between buffers of one layout with a
    // memory copy but converts between two layouts pixel by pixel. Yet it rounds a few pixels of
    // the gradient differently when drawing into the blue-first layout, so the picture is drawn
    // as red first and turned into the window's layout once here (each 8-bit value comes back
    // as it was); the buffer it was drawn in is let go, as it would double the memory.
    if (!gles && (kept.framebuffer != 0 || Make(kept, true)))
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept.framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        Free(drawn);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlSkyPicture::CopyTo(unsigned target) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.framebuffer != 0 ? kept.framebuffer : drawn.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace Lumora
