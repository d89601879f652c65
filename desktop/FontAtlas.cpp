/*
 * Bakes the letters of a regular and a bold TrueType font into one distance field atlas and
 * answers layout questions about them. Build must succeed first: it reads both fonts, rasterises
 * each letter, packs the bitmaps and fills in the texture coordinates. Metrics are kept in em
 * units, so the measuring methods work for any size by multiplying at the end. Texture uploads the
 * pixels on its first call and needs a current OpenGL context. ReleaseTexture drops the upload but
 * keeps the pixels, so a later Texture call can make it again.
 */
#include "desktop/FontAtlas.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stb_truetype.h>

namespace
{

// Letters beyond Latin-1 that texts of a game reach for: dashes, curly quotes, the ellipsis,
// arrows, stars and hearts. Those the font lacks are left out.
constexpr char32_t ExtraMarks[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                                   0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x266A, 0x2713};

// Reads the whole file into memory. An empty file counts as a failure, so on success the font
// parser gets at least one byte.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open the font file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || out.empty())
    {
        error = "cannot read the font file \"" + path + "\"";
        return false;
    }
    return true;
}

// A letter rasterised but not yet placed in the atlas.
struct Bitmap
{
    // Face and glyph are indices, not pointers, because the glyph vectors still grow while letters
    // are being collected.
    int face = 0;
    int glyph = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels;
};

// Tries to place every bitmap in an atlas of the given size; false when even one does not fit.
// Each call starts over with fresh rectangles, so it can be repeated with a larger height. A
// letter of 20 by 30 texels asks for 21 by 31.
bool Pack(std::vector<Bitmap>& bitmaps, std::vector<stbrp_rect>& rects, int atlasWidth, int atlasHeight)
{
    // One empty texel between neighbours keeps linear filtering from borrowing the next letter.
    rects.assign(bitmaps.size(), stbrp_rect{});
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
    {
        rects[i].id = static_cast<int>(i);
        rects[i].w = bitmaps[i].width + 1;
        rects[i].h = bitmaps[i].height + 1;
    }
    // One node per texel of width is what stb_rect_pack needs to pack without rounding widths up.
    // The nodes must outlive the packing call, as the context points into them.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(atlasWidth));
    stbrp_context context;
    stbrp_init_target(&context, atlasWidth, atlasHeight, nodes.data(), atlasWidth);
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

} // namespace

FontAtlas::~FontAtlas() { ReleaseTexture(); }

bool FontAtlas::Build(const std::string& regularPath, const std::string& boldPath, std::string& error)
{
    // Cleared before any step that can fail and set again at the very end, so after a failed build
    // the glyph and kerning lookups return empty results instead of reading half-filled faces.
    built = false;
    pixels.clear();
    width = height = 0;
    ReleaseTexture();

    const std::string* paths[2] = {&regularPath, &boldPath};
    // stbtt_fontinfo points into these bytes without copying them, so they have to stay alive and
    // unmoved until the last glyph and kerning query below.
    std::vector<unsigned char> files[2];
    stbtt_fontinfo infos[2];
    for (int f = 0; f < 2; ++f)
    {
        if (!ReadFile(*paths[f], files[f], error))
        {
            return false;
        }
        // Index 0 takes the first font when the file is a collection; a plain font file gives
        // offset 0.
        const int offset = stbtt_GetFontOffsetForIndex(files[f].data(), 0);
        if (offset < 0 || stbtt_InitFont(&infos[f], files[f].data(), offset) == 0)
        {
            error = "the font file \"" + *paths[f] + "\" is not a TrueType font";
            return false;
        }
    }

    std::vector<char32_t> codepoints;
    for (char32_t c = 32; c <= 126; ++c)
    {
        codepoints.push_back(c);
    }
    for (char32_t c = 160; c <= 255; ++c)
    {
        codepoints.push_back(c);
    }
    codepoints.insert(codepoints.end(), std::begin(ExtraMarks), std::end(ExtraMarks));

    std::vector<Bitmap> bitmaps;
    for (int f = 0; f < 2; ++f)
    {
        const stbtt_fontinfo& info = infos[f];
        Face& face = faces[f];
        face = Face{};
        std::fill(std::begin(face.latin), std::end(face.latin), -1);
        // Scales font units to texels at the baking size. Dividing by that size leaves one over
        // the units per em: in a font of 2048 units per em, an advance of 1024 becomes 0.5 em.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, BakeEmPixels);
        // Font units to em units.
        const float em = scale / BakeEmPixels;

        int ascent = 0;
        int descent = 0;
        int lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        face.ascent = static_cast<float>(ascent) * em;
        face.descent = static_cast<float>(descent) * em;
        face.lineHeight = static_cast<float>(ascent - descent + lineGap) * em;

        std::vector<int> glyphIndexOf;
        for (char32_t c : codepoints)
        {
            // Glyph 0 is the font's "missing" box. Skipping it keeps the latin entry at -1, so
            // HasGlyph can report the gap and Glyph can use the fallback.
            const int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            if (glyphIndex == 0)
            {
                continue;
            }
            FontGlyph glyph;
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
            glyph.advance = static_cast<float>(advance) * em;

            int w = 0;
            int h = 0;
            int xoff = 0;
            int yoff = 0;
            // The field extends FieldReach texels beyond the outline on each side, and w, h and
            // the offsets include that margin. The outline itself lies at value 128. A letter
            // without an outline, such as the space, yields null but still gets a glyph for its
            // advance.
            unsigned char* sdf =
                stbtt_GetGlyphSDF(&info, scale, glyphIndex, FieldReach, 128, FieldSlopeTexel, &w, &h, &xoff, &yoff);
            const int slot = static_cast<int>(face.glyphs.size());
            if (sdf != nullptr && w > 0 && h > 0)
            {
                glyph.visible = true;
                // stb_truetype measures down from the baseline while the glyph box measures up, so
                // the signs flip. With yoff -30 and h 40, y1 is 30 texels above the baseline and
                // y0 is 10 below it, both then divided into em units.
                glyph.x0 = static_cast<float>(xoff) / BakeEmPixels;
                glyph.x1 = static_cast<float>(xoff + w) / BakeEmPixels;
                glyph.y1 = static_cast<float>(-yoff) / BakeEmPixels;
                glyph.y0 = static_cast<float>(-(yoff + h)) / BakeEmPixels;
                Bitmap bitmap;
                bitmap.face = f;
                bitmap.glyph = slot;
                bitmap.width = w;
                bitmap.height = h;
                bitmap.texels.assign(sdf, sdf + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                bitmaps.push_back(std::move(bitmap));
            }
            // The texels were copied above, so the library's buffer can go; freeing null is
            // harmless.
            stbtt_FreeSDF(sdf, nullptr);

            face.glyphs.push_back(glyph);
            glyphIndexOf.push_back(glyphIndex);
            // Codes below 256 are looked up directly by index, the few others by searching a short
            // list.
            if (c < 256)
            {
                face.latin[c] = slot;
            }
            else
            {
                face.extra.emplace_back(c, slot);
            }
        }
        // A question mark stands in for missing letters, or the first glyph if the font has none.
        // As a face without glyphs fails the build, a built face has a valid fallback, which Glyph
        // relies on when it indexes.
        face.fallback = face.latin[static_cast<unsigned char>('?')];
        if (face.fallback < 0 && !face.glyphs.empty())
        {
            face.fallback = 0;
        }
        if (face.glyphs.empty())
        {
            error = "the font file \"" + *paths[f] + "\" holds none of the letters the game needs";
            return false;
        }

        // A flat table with one row per left letter: a left letter 2 past FirstKerned and a right
        // letter 5 past it share entry 2 * KernedCount + 5. Kerning must use the same formula.
        // Filling it here means that measuring text needs no font data.
        face.kerning.assign(static_cast<std::size_t>(KernedCount * KernedCount), 0.0f);
        for (char32_t a = FirstKerned; a <= LastKerned; ++a)
        {
            const int ga = stbtt_FindGlyphIndex(&info, static_cast<int>(a));
            for (char32_t b = FirstKerned; b <= LastKerned; ++b)
            {
                const int gb = stbtt_FindGlyphIndex(&info, static_cast<int>(b));
                const int kern = stbtt_GetGlyphKernAdvance(&info, ga, gb);
                face.kerning[static_cast<std::size_t>((a - FirstKerned) * KernedCount + (b - FirstKerned))] =
                    static_cast<float>(kern) * em;
            }
        }
    }

    // A fixed width and the smallest power-of-two height that takes every letter.
    std::vector<stbrp_rect> rects;
    const int atlasWidth = 1024;
    int atlasHeight = 256;
    // Heights of 256, 512 and so on up to 8192 are tried; the build gives up once the next
    // doubling would pass that.
    while (!Pack(bitmaps, rects, atlasWidth, atlasHeight))
    {
        atlasHeight *= 2;
        if (atlasHeight > 8192)
        {
            error = "the letters of \"" + regularPath + "\" do not fit in a texture";
            return false;
        }
    }

    width = atlasWidth;
    height = atlasHeight;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const stbrp_rect& rect : rects)
    {
        // The id leads back to the bitmap, so this does not depend on the order of the packed
        // rectangles.
        const Bitmap& bitmap = bitmaps[static_cast<std::size_t>(rect.id)];
        for (int row = 0; row < bitmap.height; ++row)
        {
            std::copy_n(bitmap.texels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        pixels.begin() + static_cast<std::ptrdiff_t>(rect.y + row) * width + rect.x);
        }
        // The coordinates cover the bitmap without its spare texel. Rows run from the top of the
        // letter down, so v0 belongs to the upper edge y1 and v1 to the lower edge y0.
        FontGlyph& glyph = faces[bitmap.face].glyphs[static_cast<std::size_t>(bitmap.glyph)];
        glyph.u0 = static_cast<float>(rect.x) / static_cast<float>(width);
        glyph.v0 = static_cast<float>(rect.y) / static_cast<float>(height);
        glyph.u1 = static_cast<float>(rect.x + bitmap.width) / static_cast<float>(width);
        glyph.v1 = static_cast<float>(rect.y + bitmap.height) / static_cast<float>(height);
    }
    built = true;
    return true;
}

// Uploads once and then returns the same name; 0 when nothing is built. Keeping this out of Build
// lets a first build run before there is a context.
unsigned int FontAtlas::Texture()
{
    if (texture != 0 || !built)
    {
        return texture;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The pixel rows are single bytes without padding. The alignment then goes back to 4, OpenGL's
    // default, so that other uploads are not affected.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Small labels shrink the field several times over; the mip levels keep their edges calm.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture = name;
    return texture;
}

// Needs the context that made the texture while one exists. Repeated calls do nothing, so
// releasing before the context goes leaves the destructor no OpenGL work.
void FontAtlas::ReleaseTexture()
{
    if (texture != 0)
    {
        GLuint name = texture;
        glDeleteTextures(1, &name);
        texture = 0;
    }
}

// Returns the slot in face.glyphs, or -1 if the face lacks the letter; choosing a fallback is left
// to the caller.
int FontAtlas::Find(const Face& face, char32_t codepoint) const
{
    if (codepoint < 256)
    {
        return face.latin[codepoint];
    }
    for (const auto& [c, slot] : face.extra)
    {
        if (c == codepoint)
        {
            return slot;
        }
    }
    return -1;
}

bool FontAtlas::HasGlyph(Weight weight, char32_t codepoint) const
{
    return built && Find(faces[Index(weight)], codepoint) >= 0;
}

// The reference points into the face's glyph vector, which the next Build replaces, so it should
// not be held across one.
const FontGlyph& FontAtlas::Glyph(Weight weight, char32_t codepoint) const
{
    static const FontGlyph none;
    // Control characters (a stray carriage return or tab in a text) take no room and show nothing.
    if (!built || codepoint < 32)
    {
        return none;
    }
    const Face& face = faces[Index(weight)];
    int slot = Find(face, codepoint);
    if (slot < 0)
    {
        slot = face.fallback;
    }
    return face.glyphs[static_cast<std::size_t>(slot)];
}

float FontAtlas::Kerning(Weight weight, char32_t left, char32_t right) const
{
    if (!built || left < FirstKerned || left > LastKerned || right < FirstKerned || right > LastKerned)
    {
        return 0.0f;
    }
    return faces[Index(weight)]
        .kerning[static_cast<std::size_t>((left - FirstKerned) * KernedCount + (right - FirstKerned))];
}

// Adds the advances and the kerning between neighbours in em units and scales once. Advances of
// 0.7 and 0.7 with a kerning of -0.1 give 1.3 em, or 26 at size 20. The last letter has no right
// neighbour, so it adds no kerning.
float FontAtlas::LineWidth(std::u32string_view line, Weight weight, float size) const
{
    float pen = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        pen += Glyph(weight, line[i]).advance;
        if (i + 1 < line.size())
        {
            pen += Kerning(weight, line[i], line[i + 1]);
        }
    }
    return pen * size;
}

float FontAtlas::MeasureWidth(std::string_view utf8, Weight weight, float size) const
{
    std::u32string text;
    DecodeUtf8(utf8, text);
    float widest = 0.0f;
    std::size_t start = 0;
    // The <= lets an empty text, or the empty line after a final newline, take one pass of width
    // 0. Moving start one past the end then stops the loop.
    while (start <= text.size())
    {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
        {
            end = text.size();
        }
        widest = std::max(widest, LineWidth(std::u32string_view(text).substr(start, end - start), weight, size));
        start = end + 1;
    }
    return widest;
}

float FontAtlas::BlockHeight(int lines, Weight weight, float size) const
{
    if (lines <= 0)
    {
        return 0.0f;
    }
    const Face& face = faces[Index(weight)];
    return (static_cast<float>(lines - 1) * face.lineHeight + face.ascent - face.descent) * size;
}

// The lead byte gives the length and the top bits, and each following byte adds six more. E2 82 AC
// starts with 2, becomes 0x82 and ends as 0x20AC, the euro sign.
void FontAtlas::DecodeUtf8(std::string_view utf8, std::u32string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80)
        {
            length = 1;
            c = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            c = lead & 0x1Fu;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            c = lead & 0x0Fu;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            c = lead & 0x07u;
        }
        // The length check comes first, so a sequence cut off at the end of the text is rejected
        // before its missing bytes are read.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms and surrogates are not letters either.
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Smallest is indexed by sequence length. C0 80 decodes to 0, below the 0x80 that two
        // bytes must reach, so it is refused.
        if (valid && (c < Smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
        {
            valid = false;
        }
        // One question mark replaces one bad byte, and decoding resumes at the next, so a valid
        // letter right after a broken sequence is kept.
        if (!valid)
        {
            out.push_back(U'?');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
}
