/*
 * Turns a regular and a bold TrueType font into one texture of letters and measures text with
 * their metrics. Build reads both files, then measures and packs every letter; the texels are
 * baked there and then or, with Baking::WhenDrawn, as Glyph asks for them and in slices from
 * Texture. The baker lives only while letters still wait to be baked or uploaded. Once Texture has
 * handed everything to the driver the texels here are dropped, and a texture released after that
 * needs a new Build. Metrics are kept in em units and multiplied by the text size when measuring.
 */
#include "interface/FontAtlas.h"

#include "interface/FontTexture.h"
#include "interface/GlyphBaker.h"
#include "interface/GlyphField.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace Lumora
{

namespace
{

// Letters beyond Latin-1 that texts of a game reach for: dashes, curly quotes, the ellipsis,
// arrows, stars and hearts. Those the font lacks are left out.
constexpr char32_t ExtraMarks[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                                   0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x266A, 0x2713};

// Opening at the end makes tellg give the size. An empty file, a failed tellg and a short read
// share one error and leave `out` empty.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        error = "cannot open the font file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // One read of the whole file: a font is a megabyte or so, and reading it a character at a
    // time took longer than baking a dozen letters.
    const std::streamoff size = in.tellg();
    if (size > 0)
    {
        out.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    }
    if (size <= 0 || !in)
    {
        out.clear();
        error = "cannot read the font file \"" + path + "\"";
        return false;
    }
    return true;
}

// True only if every letter got a place. A box of 20 by 30 is packed as 21 by 31, so the spare
// texels lie to the right and below. One node per texel of width lets the packer place letters
// without rounding their widths.
template <typename Letters>
bool Pack(const Letters& letters, std::vector<stbrp_rect>& rects, int atlasWidth, int atlasHeight)
{
    // One empty texel between neighbours keeps linear filtering from borrowing the next letter.
    rects.assign(letters.size(), stbrp_rect{});
    for (std::size_t i = 0; i < letters.size(); ++i)
    {
        rects[i].id = static_cast<int>(i);
        rects[i].w = letters[i].box.width + 1;
        rects[i].h = letters[i].box.height + 1;
    }
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(atlasWidth));
    stbrp_context context;
    stbrp_init_target(&context, atlasWidth, atlasHeight, nodes.data(), atlasWidth);
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

FontAtlas::Baking& DefaultBaking()
{
    static FontAtlas::Baking baking = FontAtlas::Baking::AllAtOnce;
    return baking;
}

} // namespace

// Counts for atlases constructed afterwards, as the constructor copies the value.
void FontAtlas::SetDefaultBaking(Baking way) { DefaultBaking() = way; }

FontAtlas::FontAtlas() : baking(DefaultBaking()) {}

FontAtlas::~FontAtlas() { ReleaseTexture(); }

FontAtlas::FontAtlas(FontAtlas&& other) noexcept { *this = std::move(other); }

// The other atlas ends unbuilt with texture 0, so its destructor cannot delete the texture that
// now belongs here.
FontAtlas& FontAtlas::operator=(FontAtlas&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    ReleaseTexture();
    regularFile = std::move(other.regularFile);
    boldFile = std::move(other.boldFile);
    for (int f = 0; f < 2; ++f)
    {
        faces[f] = std::move(other.faces[f]);
    }
    baking = other.baking;
    pixels = std::move(other.pixels);
    mips = std::move(other.mips);
    baker = std::move(other.baker);
    width = other.width;
    height = other.height;
    built = other.built;
    texture = other.texture;
    other.pixels.clear();
    other.mips.clear();
    other.width = other.height = 0;
    other.built = false;
    other.texture = 0;
    return *this;
}

// The old state is cleared before anything can fail, so after a false return Glyph gives the empty
// glyph and Texture gives 0. The work goes into `made`, which becomes the baker only once every
// letter has its place.
bool FontAtlas::Build(const std::string& regularPath, const std::string& boldPath, std::string& error)
{
    built = false;
    pixels.clear();
    mips.clear();
    baker.reset();
    width = height = 0;
    ReleaseTexture();
    // Copies first: the paths may be this atlas's own (a texture made again).
    const std::string regularCopy = regularPath;
    const std::string boldCopy = boldPath;
    regularFile = regularCopy;
    boldFile = boldCopy;

    auto made = std::make_unique<GlyphBaker>();
    const std::string* paths[2] = {&regularCopy, &boldCopy};
    for (int f = 0; f < 2; ++f)
    {
        if (!ReadFile(*paths[f], made->files[f], error))
        {
            return false;
        }
        // stb_truetype keeps a pointer to the bytes instead of copying them, so the files stay in
        // the baker beside the infos for as long as letters may be baked.
        const int offset = stbtt_GetFontOffsetForIndex(made->files[f].data(), 0);
        if (offset < 0 || stbtt_InitFont(&made->infos[f], made->files[f].data(), offset) == 0)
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

    // Every letter is measured and placed here; its field is baked now or when first drawn.
    std::vector<GlyphBaker::Letter>& letters = made->letters;
    for (int f = 0; f < 2; ++f)
    {
        const stbtt_fontinfo& info = made->infos[f];
        Face& face = faces[f];
        face = Face{};
        // Slot 0 is a real letter, so -1 marks one the font lacks.
        std::fill(std::begin(face.latin), std::end(face.latin), -1);
        // Pixels per font unit at the baking size. Dividing that size out again leaves 1/2048 for
        // a font of 2048 units to the em, so an advance of 1024 is kept as 0.5.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, BakeEmPixels);
        made->scales[f] = scale;
        // Font units to em units.
        const float em = scale / BakeEmPixels;

        int ascent = 0;
        int descent = 0;
        int lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        face.ascent = static_cast<float>(ascent) * em;
        face.descent = static_cast<float>(descent) * em;
        // descent is negative below the baseline, so subtracting it adds its depth: 1900, -500 and
        // a gap of 100 make 2500 units.
        face.lineHeight = static_cast<float>(ascent - descent + lineGap) * em;

        for (char32_t c : codepoints)
        {
            const int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            // Index 0 is the font's own missing-letter glyph; skipping it lets Glyph use the
            // fallback.
            if (glyphIndex == 0)
            {
                continue;
            }
            FontGlyph glyph;
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
            glyph.advance = static_cast<float>(advance) * em;

            // `slot` counts the glyphs of this face, letterIndex the letters of both faces that
            // have an outline to bake. A space gets a slot but keeps letterIndex -1, and letterOf
            // gains an entry either way so that it stays in step with the glyphs.
            const int slot = static_cast<int>(face.glyphs.size());
            GlyphBaker::Letter letter;
            int letterIndex = -1;
            if (GlyphField::Measure(info, glyphIndex, scale, letter.box))
            {
                glyph.visible = true;
                glyph.x0 = static_cast<float>(letter.box.x) / BakeEmPixels;
                glyph.x1 = static_cast<float>(letter.box.x + letter.box.width) / BakeEmPixels;
                // The box measures y downwards from the baseline, the glyph upwards: y -30 with
                // height 40 puts y1 at 30 and y0 at -10 texels, before the division by
                // BakeEmPixels.
                glyph.y1 = static_cast<float>(-letter.box.y) / BakeEmPixels;
                glyph.y0 = static_cast<float>(-(letter.box.y + letter.box.height)) / BakeEmPixels;
                letter.face = f;
                letter.slot = slot;
                letter.glyphIndex = glyphIndex;
                letterIndex = static_cast<int>(letters.size());
                letters.push_back(letter);
            }

            face.glyphs.push_back(glyph);
            made->letterOf[f].push_back(letterIndex);
            if (c < 256)
            {
                face.latin[c] = slot;
            }
            else
            {
                face.extra.emplace_back(c, slot);
            }
        }
        // '?' if the font has it, else the first letter kept. As an empty face fails below, a
        // built atlas always has a valid fallback slot.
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
    // Tries 256, 512 and so on; the build fails only when 8192 rows are too few as well.
    while (!Pack(letters, rects, atlasWidth, atlasHeight))
    {
        atlasHeight *= 2;
        if (atlasHeight > 8192)
        {
            error = "the letters of \"" + regularCopy + "\" do not fit in a texture";
            return false;
        }
    }

    // The texture ends at the last row in use: the power of two was only the packer's room, and
    // the space below the letters would be a quarter of a megabyte or more of nothing. A height
    // of whole sixteens halves evenly for the mip levels any text is drawn from.
    int usedHeight = 0;
    for (const stbrp_rect& rect : rects)
    {
        usedHeight = std::max(usedHeight, rect.y + rect.h);
    }
    width = atlasWidth;
    // 437 rows in use become 448. The minimum of 16 covers fonts in which no letter has an
    // outline.
    height = std::max(16, (usedHeight + 15) / 16 * 16);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const stbrp_rect& rect : rects)
    {
        // The id leads from the rectangle back to its letter, and from there to face and slot. The
        // right and lower edges use the box size, which keeps the spare texel out of the glyph. x
        // 256 in a width of 1024 gives u0 0.25; v needs the trimmed height, so it is set only now.
        GlyphBaker::Letter& letter = letters[static_cast<std::size_t>(rect.id)];
        letter.x = rect.x;
        letter.y = rect.y;
        FontGlyph& glyph = faces[letter.face].glyphs[static_cast<std::size_t>(letter.slot)];
        glyph.u0 = static_cast<float>(rect.x) / static_cast<float>(width);
        glyph.v0 = static_cast<float>(rect.y) / static_cast<float>(height);
        glyph.u1 = static_cast<float>(rect.x + letter.box.width) / static_cast<float>(width);
        glyph.v1 = static_cast<float>(rect.y + letter.box.height) / static_cast<float>(height);
    }
    made->waiting = letters.size();
    baker = std::move(made);
    built = true;
    if (baking == Baking::WhenDrawn)
    {
        // The mip levels of empty texels are empty; each letter fills in its own part.
        mips.clear();
        // The same sizes as MakeMips makes: 1024 by 448 gives 512 by 224 and so on down to 1 by 1,
        // ten levels.
        for (int w = width, h = height; w > 1 || h > 1;)
        {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            mips.emplace_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        }
        return true;
    }
    for (std::size_t i = 0; i < baker->letters.size(); ++i)
    {
        BakeLetter(static_cast<int>(i));
    }
    // With every letter in `pixels` the font files can go, and the mip levels are averaged from
    // finished texels.
    baker.reset();
    MakeMips();
    return true;
}

void FontAtlas::BakeLetter(int index) const { baker->Bake(index, pixels, mips, width, height); }

// If a texture exists already, FinishBaking keeps the baker while letters are still to be sent,
// and the next Texture call sends them.
void FontAtlas::BakeEverything()
{
    if (baker == nullptr)
    {
        return;
    }
    for (std::size_t i = 0; i < baker->letters.size(); ++i)
    {
        BakeLetter(static_cast<int>(i));
    }
    FinishBaking();
}

void FontAtlas::BakeSlice() { baker->BakeSlice(pixels, mips, width, height); }

// Each rectangle is left, top, right and bottom in texels, the last two exclusive. The list is
// emptied after the update because FinishBaking reads an empty one as a texture that is up to
// date.
void FontAtlas::UploadFresh()
{
    if (baker->fresh.empty())
    {
        return;
    }
    std::vector<std::array<int, 4>> rectangles;
    rectangles.reserve(baker->fresh.size());
    for (int index : baker->fresh)
    {
        const GlyphBaker::Letter& letter = baker->letters[static_cast<std::size_t>(index)];
        rectangles.push_back({letter.x, letter.y, letter.x + letter.box.width, letter.y + letter.box.height});
    }
    FontTexture::Update(texture, width, height, pixels, mips, rectangles);
    baker->fresh.clear();
}

// Drops the baker once no letter waits and none is missing from the texture. Without a texture the
// texels stay, since Texture still has to create one from them. swap frees the memory, which clear
// would keep.
void FontAtlas::FinishBaking()
{
    if (baker == nullptr || baker->waiting > 0 || (texture != 0 && !baker->fresh.empty()))
    {
        return;
    }
    baker.reset();
    if (texture != 0)
    {
        // The driver has every letter now; ours would only take a megabyte for the rest of the run.
        std::vector<std::uint8_t>().swap(pixels);
        std::vector<std::vector<std::uint8_t>>().swap(mips);
    }
}

void FontAtlas::MakeMips()
{
    // Each level averages 2 x 2 texels of the one above, as glGenerateMipmap's box filter does;
    // a level of odd size leaves its last row or column out.
    mips.clear();
    const std::vector<std::uint8_t>* above = &pixels;
    int aboveWidth = width;
    int aboveHeight = height;
    while (aboveWidth > 1 || aboveHeight > 1)
    {
        const int w = std::max(1, aboveWidth / 2);
        const int h = std::max(1, aboveHeight / 2);
        std::vector<std::uint8_t> level(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
        {
            // The clamp matters once a side is down to 1: the row is then averaged with itself
            // instead of reading past the end.
            const int y0 = std::min(2 * y, aboveHeight - 1);
            const int y1 = std::min(2 * y + 1, aboveHeight - 1);
            const std::uint8_t* row0 = above->data() + static_cast<std::ptrdiff_t>(y0) * aboveWidth;
            const std::uint8_t* row1 = above->data() + static_cast<std::ptrdiff_t>(y1) * aboveWidth;
            std::uint8_t* out = level.data() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x)
            {
                const int x0 = std::min(2 * x, aboveWidth - 1);
                const int x1 = std::min(2 * x + 1, aboveWidth - 1);
                // Adding 2 rounds to the nearest value: 1, 1, 1 and 0 give 5 / 4 = 1, where the
                // bare sum would give 0.
                out[x] = static_cast<std::uint8_t>((row0[x0] + row0[x1] + row1[x0] + row1[x1] + 2) / 4);
            }
        }
        mips.push_back(std::move(level));
        // Taken again after each push_back, which may move the levels and leave the old pointer
        // dangling.
        above = &mips.back();
        aboveWidth = w;
        aboveHeight = h;
    }
}

// Creates the texture when there is none and otherwise moves pending baking on by a slice. Letters
// should be looked up with Glyph before this call: those baked after it reach the texture only
// with the next one.
unsigned int FontAtlas::Texture()
{
    if (texture != 0 && baker != nullptr)
    {
        // The first upload sends what Glyph baked since the last call, the second what the slice
        // added. Only then can FinishBaking find nothing left to send.
        UploadFresh();
        BakeSlice();
        UploadFresh();
        FinishBaking();
    }
    if (texture != 0 || !built)
    {
        return texture;
    }
    if (pixels.empty())
    {
        // The texels went with the last texture: bake them again (the same files give the same
        // atlas, so every letter keeps its place).
        const std::string regular = regularFile;
        const std::string bold = boldFile;
        std::string error;
        if (!Build(regular, bold, error))
        {
            return 0;
        }
    }
    texture = FontTexture::Create(width, height, pixels, mips);
    if (baker != nullptr)
    {
        // Everything baked so far went up whole; the letters nobody asked for yet start a frame
        // from now, so this one is not made any longer.
        baker->fresh.clear();
        baker->PutOffSlices();
        FinishBaking();
        return texture;
    }
    // The driver keeps its own copy; ours would only take a megabyte for the rest of the run.
    std::vector<std::uint8_t>().swap(pixels);
    std::vector<std::vector<std::uint8_t>>().swap(mips);
    return texture;
}

// The metrics stay, so text can still be measured. The next Texture call uploads the texels if
// they are still held and otherwise builds them again.
void FontAtlas::ReleaseTexture()
{
    FontTexture::Delete(texture);
    texture = 0;
}

// Codepoints below 256 index a table; the rest are searched in a list of at most 18 marks. A
// missing letter gives -1, and choosing the fallback is left to Glyph.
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

// While the baker lives, a look-up also bakes the letter, so even measuring text prepares it for
// drawing. The reference points into the face and goes stale with the next Build, which Texture
// may run as well.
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
    if (baker != nullptr)
    {
        const int letter = baker->letterOf[Index(weight)][static_cast<std::size_t>(slot)];
        if (letter >= 0)
        {
            BakeLetter(letter);
        }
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

// Adds advances and the kerning between neighbours in em units, then scales once: 0.6 and 0.5 with
// a kerning of -0.05 make 1.05, or 21 at size 20.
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
    // The <= lets an empty last line through: two letters and a line break have size 3, and start
    // 3 gives a line of width 0. After the last line start is size + 1, which ends the loop.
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

// The line gap counts only between lines. Three lines with a lineHeight of 1.2, ascent 0.9 and
// descent -0.3 at size 10 take (2.4 + 1.2) * 10 = 36.
float FontAtlas::BlockHeight(int lines, Weight weight, float size) const
{
    if (lines <= 0)
    {
        return 0.0f;
    }
    const Face& face = faces[Index(weight)];
    return (static_cast<float>(lines - 1) * face.lineHeight + face.ascent - face.descent) * size;
}

// A byte that starts no valid sequence becomes '?', and decoding goes on with the byte after it,
// so bad input cannot stall the loop. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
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
        // The length is checked before the following bytes are read, so a sequence cut off by the
        // end of the text is never read past it.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms and surrogates are not letters either.
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // must reach, and is refused.
        if (valid && (c < Smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
        {
            valid = false;
        }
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

} // namespace Lumora
