/*
 * Moves the atlas's texels and mip levels from memory into a GL texture. Create uploads whole
 * levels and fixes the sampling; Update later overwrites only the given rectangles and relies on
 * the same sizes. Both put the unpack settings they touch back to the GL defaults and leave no 2D
 * texture bound.
 */
#include "interface/FontTexture.h"

#include "render/GlApi.h"

#include <algorithm>
#include <cstddef>

namespace Lumora
{

unsigned int FontTexture::Create(int width, int height, const std::vector<std::uint8_t>& pixels, const Levels& mips)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed bytes; with GL's default alignment of 4, a level 50 texels wide would be
    // read as 52 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Small labels shrink the field several times over; the mip levels keep their edges calm.
    // They were made with the texels (glGenerateMipmap costs a software renderer more than the
    // whole bake).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 0; i < mips.size(); ++i)
    {
        const GLint level = static_cast<GLint>(i + 1);
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, std::max(1, width >> level), std::max(1, height >> level), 0, GL_RED,
                     GL_UNSIGNED_BYTE, mips[i].data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit GL expects levels down to 1x1 and treats a shorter chain as incomplete;
    // with no mips the limit is 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips.size()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void FontTexture::Update(unsigned int texture, int width, int height, const std::vector<std::uint8_t>& pixels,
                         const Levels& mips, const std::vector<std::array<int, 4>>& rectangles)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const std::array<int, 4>& rectangle : rectangles)
    {
        int x0 = rectangle[0];
        int y0 = rectangle[1];
        int x1 = rectangle[2];
        int y1 = rectangle[3];
        int w = width;
        int h = height;
        // Starts round down and ends round up, so every mip texel the rectangle touches is sent:
        // columns 5 to 10 (end excluded) become 2 to 5, then 1 to 3.
        for (std::size_t level = 0; level <= mips.size(); ++level)
        {
            if (level > 0)
            {
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
                x0 /= 2;
                y0 /= 2;
                x1 = std::min(w, (x1 + 1) / 2);
                y1 = std::min(h, (y1 + 1) / 2);
            }
            const std::vector<std::uint8_t>& texels = level == 0 ? pixels : mips[level - 1];
            // The source is the whole level, so its rows lie `w` texels apart, not the rectangle's
            // width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), x0, y0, x1 - x0, y1 - y0, GL_RED,
                            GL_UNSIGNED_BYTE, texels.data() + static_cast<std::ptrdiff_t>(y0) * w + x0);
        }
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void FontTexture::Delete(unsigned int texture)
{
    // No GL call is made for 0, so no context is needed then.
    if (texture != 0)
    {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

} // namespace Lumora
