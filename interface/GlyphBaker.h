#pragma once

#include "interface/GlyphField.h"

#include <cstddef>
#include <cstdint>
#include <stb_truetype.h>
#include <vector>

namespace Lumora
{

// The letters of a font atlas that bakes them when drawn (FontAtlas::Baking::WhenDrawn): the
// fonts, read in Build and kept while letters wait (the font infos point into the files), where
// each letter goes, and which still wait. The atlas bakes a letter when it is first asked for,
// and the rest in slices of a few milliseconds, at most one a frame or so.
struct GlyphBaker
{
    using Levels = std::vector<std::vector<std::uint8_t>>;

    std::vector<unsigned char> files[2];
    stbtt_fontinfo infos[2];
    float scales[2] = {0.0f, 0.0f};
    GlyphField::Scratch scratch;

    struct Letter
    {
        int face = 0;
        int slot = 0;
        int glyphIndex = 0;
        GlyphField::Box box;
        // Where the field lies in the atlas.
        int x = 0;
        int y = 0;
        bool baked = false;
    };
    std::vector<Letter> letters;
    // Letter by glyph slot of each face; -1 for a letter without ink.
    std::vector<int> letterOf[2];
    // Baked but not yet in the texture.
    std::vector<int> fresh;
    // The next letter a slice looks at, and how many still wait.
    std::size_t nextWaiting = 0;
    std::size_t waiting = 0;
    double nextSliceAt = 0.0;

    // Bakes letter `index` (if it still waits) into the atlas's texels, `width` x `height`, and,
    // when the atlas keeps its mip levels per letter, into the levels under it; it is then fresh.
    void Bake(int index, std::vector<std::uint8_t>& pixels, Levels& mips, int width, int height);
    // Bakes waiting letters for a slice of time, if a slice is due.
    void BakeSlice(std::vector<std::uint8_t>& pixels, Levels& mips, int width, int height);
    // The next slice is due a frame or so from now.
    void PutOffSlices();
};

} // namespace Lumora
