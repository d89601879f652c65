#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Lumora
{

// The font atlas's GL texture: one red channel of distance field texels with the mip chain the
// atlas made beside them (glGenerateMipmap costs a software renderer more than the whole bake).
// Everything here needs the context the texture belongs to to be current.
class FontTexture
{
  public:
    using Levels = std::vector<std::vector<std::uint8_t>>;

    // Makes the texture from the texels and levels 1 onwards of their mip chain; returns its name.
    static unsigned int Create(int width, int height, const std::vector<std::uint8_t>& pixels, const Levels& mips);
    // Sends rectangles of texels (x0, y0, x1, y1 at the top level, ends excluded), and what lies
    // under them on every mip level, to the texture.
    static void Update(unsigned int texture, int width, int height, const std::vector<std::uint8_t>& pixels,
                       const Levels& mips, const std::vector<std::array<int, 4>>& rectangles);
    // Deletes the texture; 0 is no texture and is left alone.
    static void Delete(unsigned int texture);
};

} // namespace Lumora
