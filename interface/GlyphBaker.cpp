/*
 * Renders waiting letters into the atlas's texels and keeps the mip levels under them in step.
 * Bake does the work both for a letter asked for and for one a slice has reached, and lowers the
 * `waiting` count that ends the slices. Letters baked while there are mip levels are also listed
 * in `fresh` for a later upload.
 */
#include "interface/GlyphBaker.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace Lumora
{

namespace
{

// A slice of the letters nobody asked for yet: short enough to leave a frame its time, and at
// most one per this many milliseconds (about a frame).
constexpr double SliceMilliseconds = 3.0;
constexpr double SliceEveryMilliseconds = 12.0;

double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void GlyphBaker::Bake(int index, std::vector<std::uint8_t>& pixels, Levels& mips, int width, int height)
{
    Letter& letter = letters[static_cast<std::size_t>(index)];
    if (letter.baked)
    {
        return;
    }
    letter.baked = true;
    --waiting;
    GlyphField::Bake(infos[letter.face], letter.glyphIndex, scales[letter.face], letter.box, scratch,
                     pixels.data() + static_cast<std::ptrdiff_t>(letter.y) * width + letter.x, width);
    if (mips.empty())
    {
        // A whole bake makes the mip levels once, at its end.
        return;
    }
    // The mip texels over the letter's rectangle, level by level, as MakeMips makes them.
    int x0 = letter.x;
    int y0 = letter.y;
    int x1 = letter.x + letter.box.width;
    int y1 = letter.y + letter.box.height;
    const std::vector<std::uint8_t>* above = &pixels;
    int aboveWidth = width;
    int aboveHeight = height;
    // Mip texels at the rectangle's rim also cover neighbouring letters. They are averaged anew
    // from the current texels, so the final levels do not depend on the order of baking.
    for (std::vector<std::uint8_t>& level : mips)
    {
        const int w = std::max(1, aboveWidth / 2);
        const int h = std::max(1, aboveHeight / 2);
        x0 /= 2;
        y0 /= 2;
        x1 = std::min(w, (x1 + 1) / 2);
        y1 = std::min(h, (y1 + 1) / 2);
        for (int y = y0; y < y1; ++y)
        {
            // When the level above is one texel high, both rows are the same one, which keeps the
            // read inside it.
            const int ya = std::min(2 * y, aboveHeight - 1);
            const int yb = std::min(2 * y + 1, aboveHeight - 1);
            const std::uint8_t* row0 = above->data() + static_cast<std::ptrdiff_t>(ya) * aboveWidth;
            const std::uint8_t* row1 = above->data() + static_cast<std::ptrdiff_t>(yb) * aboveWidth;
            std::uint8_t* out = level.data() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = x0; x < x1; ++x)
            {
                const int xa = std::min(2 * x, aboveWidth - 1);
                const int xb = std::min(2 * x + 1, aboveWidth - 1);
                // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division gives 1.
                out[x] = static_cast<std::uint8_t>((row0[xa] + row0[xb] + row1[xa] + row1[xb] + 2) / 4);
            }
        }
        above = &level;
        aboveWidth = w;
        aboveHeight = h;
    }
    fresh.push_back(index);
}

void GlyphBaker::BakeSlice(std::vector<std::uint8_t>& pixels, Levels& mips, int width, int height)
{
    const double now = NowMilliseconds();
    if (now < nextSliceAt)
    {
        return;
    }
    const double until = now + SliceMilliseconds;
    while (waiting > 0 && NowMilliseconds() < until)
    {
        // Stays within the letters as long as `waiting` equals the number of unbaked ones, because
        // those before nextWaiting are already baked.
        while (letters[nextWaiting].baked)
        {
            ++nextWaiting;
        }
        Bake(static_cast<int>(nextWaiting), pixels, mips, width, height);
    }
    // Counted from the slice's start, so a slice of 3 ms leaves about 9 ms before the next. The
    // time is checked between letters only, so the last one may overrun.
    nextSliceAt = now + SliceEveryMilliseconds;
}

void GlyphBaker::PutOffSlices() { nextSliceAt = NowMilliseconds() + SliceEveryMilliseconds; }

} // namespace Lumora
