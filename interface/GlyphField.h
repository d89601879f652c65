#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct stbtt_fontinfo;

namespace Lumora
{

// The signed distance field of one letter, with the same box, sampling points and value scale
// as stbtt_GetGlyphSDF. That routine measures every texel against every curve of the letter,
// which is exact but slow (most of a second for the game's letters); here the outline is
// flattened to short lines once, each line only visits the texels within the field's reach,
// and inside or outside comes from one scan of each texel row.
class GlyphField
{
  public:
    // How far (in pixels of the bake) the field reaches beyond each outline.
    static constexpr int Reach = 7;

    // The box of a letter's distance field: its ink box widened by the field's reach on every
    // side, in pixels of the bake with y down, as stbtt_GetGlyphSDF places it.
    struct Box
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // One straight piece of an outline, in the letter's bitmap pixels (y down).
    struct Segment
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
    };

    // Scratch space of the field bake, kept from letter to letter.
    struct Scratch
    {
        std::vector<Segment> segments;
        std::vector<float> nearest;
        std::vector<std::pair<float, int>> crossings;
    };

    // The letter's box at `scale` (font units to pixels); false for a letter without ink.
    static bool Measure(const stbtt_fontinfo& info, int glyphIndex, float scale, Box& box);
    // Bakes the field into `box.width` x `box.height` texels; the rows go to `texels`, `stride`
    // bytes apart.
    static void Bake(const stbtt_fontinfo& info, int glyphIndex, float scale, const Box& box, Scratch& scratch,
                     std::uint8_t* texels, int stride);
};

} // namespace Lumora
