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
    // Mesa stores a window bottom row first and a framebuffer of the game's own top row first,
    // and copies between the two by turning the picture over pixel by pixel. With this switch the
    // picture is stored as the window is, so the copy goes row for row, and its triangles are set
    // up from the same side as in the window, so its colours round as the window's would.
    flipY = !gles && HasExtension("GL_MESA_framebuffer_flip_y");
}

void GlSkyPicture::Release()
{
    if (framebuffer != 0)
    {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (texture != 0)
    {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    width = height = 0;
    valid = false;
    held.clear();
}

bool GlSkyPicture::Holds(int w, int h, const std::vector<float>& key) const
{
    return valid && w == width && h == height && key == held;
}

bool GlSkyPicture::StartDrawing(int w, int h)
{
    valid = false;
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    if (texture == 0 || w != width || h != height)
    {
        Release();
        width = w;
        height = h;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (gles)
        {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        else
        {
            // A desktop window keeps blue, green, red, alpha in memory; asked for in that order
            // without a size, Mesa stores the texture the same way, and copies between buffers
            // of one layout with a memory copy (between two layouts it converts pixel by pixel).
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, BlueFirst, GL_UNSIGNED_BYTE, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
#if !defined(__EMSCRIPTEN__)
        if (flipY)
        {
            glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
        }
#endif
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            Release();
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

void GlSkyPicture::Keep(const std::vector<float>& key, unsigned target)
{
    held = key;
    valid = true;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlSkyPicture::CopyTo(unsigned target) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace Lumora
