#include "interface/FontAtlas.h"

#include "render/GlApi.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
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

// The box of a letter's distance field: its ink box widened by the field's reach on every side,
// in pixels of the bake with y down, as stbtt_GetGlyphSDF places it.
struct FieldBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// False for a letter without ink.
bool BoxOf(const stbtt_fontinfo& info, int glyphIndex, float scale, FieldBox& box)
{
    int ix0 = 0;
    int iy0 = 0;
    int ix1 = 0;
    int iy1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyphIndex, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
    if (ix0 == ix1 || iy0 == iy1)
    {
        return false;
    }
    constexpr int Reach = FontAtlas::FieldReach;
    box.x = ix0 - Reach;
    box.y = iy0 - Reach;
    box.width = ix1 - ix0 + 2 * Reach;
    box.height = iy1 - iy0 + 2 * Reach;
    return true;
}

// One straight piece of an outline, in the letter's bitmap pixels (y down).
struct Segment
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// How far a flattened curve may stray from the true one, in bitmap pixels: a twentieth of a
// pixel is about one step of the 8-bit field.
constexpr float FlatnessPixels = 0.05f;

class OutlineFlattener
{
  public:
    explicit OutlineFlattener(std::vector<Segment>& out) : segments(out) {}

    void MoveTo(float x, float y)
    {
        Close();
        startX = penX = x;
        startY = penY = y;
        open = true;
    }

    void LineTo(float x, float y)
    {
        if (x != penX || y != penY)
        {
            segments.push_back({penX, penY, x, y});
        }
        penX = x;
        penY = y;
    }

    void QuadTo(float cx, float cy, float x, float y)
    {
        // The chord of a quadratic strays at most |p0 - 2c + p1| / (4 n^2) from the curve.
        const float bend = std::hypot(penX - 2.0f * cx + x, penY - 2.0f * cy + y);
        const int pieces = Pieces(bend / (4.0f * FlatnessPixels));
        const float x0 = penX;
        const float y0 = penY;
        for (int i = 1; i <= pieces; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(pieces);
            const float u = 1.0f - t;
            LineTo(u * u * x0 + 2.0f * u * t * cx + t * t * x, u * u * y0 + 2.0f * u * t * cy + t * t * y);
        }
    }

    void CubicTo(float c0x, float c0y, float c1x, float c1y, float x, float y)
    {
        // The second derivative of a cubic is at most 6 times its larger control bend.
        const float bend = std::max(std::hypot(penX - 2.0f * c0x + c1x, penY - 2.0f * c0y + c1y),
                                    std::hypot(c0x - 2.0f * c1x + x, c0y - 2.0f * c1y + y));
        const int pieces = Pieces(6.0f * bend / (8.0f * FlatnessPixels));
        const float x0 = penX;
        const float y0 = penY;
        for (int i = 1; i <= pieces; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(pieces);
            const float u = 1.0f - t;
            const float a = u * u * u;
            const float b = 3.0f * u * u * t;
            const float c = 3.0f * u * t * t;
            const float d = t * t * t;
            LineTo(a * x0 + b * c0x + c * c1x + d * x, a * y0 + b * c0y + c * c1y + d * y);
        }
    }

    // Fonts close their contours themselves; one that does not is closed here, as the
    // rasteriser would.
    void Close()
    {
        if (open)
        {
            LineTo(startX, startY);
        }
        open = false;
    }

  private:
    static int Pieces(float squared) { return std::clamp(static_cast<int>(std::ceil(std::sqrt(squared))), 1, 64); }

    std::vector<Segment>& segments;
    float startX = 0.0f;
    float startY = 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    bool open = false;
};

// Scratch space of the field bake, kept from letter to letter.
struct FieldScratch
{
    std::vector<Segment> segments;
    std::vector<float> nearest;
    std::vector<std::pair<float, int>> crossings;
};

// The signed distance field of one letter, with the same box, sampling points and value scale
// as stbtt_GetGlyphSDF. That routine measures every texel against every curve of the letter,
// which is exact but slow (most of a second for the game's letters); here the outline is
// flattened to short lines once, each line only visits the texels within the field's reach,
// and inside or outside comes from one scan of each texel row. Returns false for a letter
// The rows go to `out`, `stride` bytes apart.
void BakeField(const stbtt_fontinfo& info, int glyphIndex, float scale, const FieldBox& box, FieldScratch& scratch,
               std::uint8_t* texels, int stride)
{
    constexpr int Reach = FontAtlas::FieldReach;
    const int w = box.width;
    const int h = box.height;

    // Font units (y up) to the bitmap's pixels (y down, origin at its corner).
    const float ox = static_cast<float>(box.x);
    const float oy = static_cast<float>(box.y);
    auto px = [&](float fx) { return fx * scale - ox; };
    auto py = [&](float fy) { return -fy * scale - oy; };

    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&info, glyphIndex, &vertices);
    scratch.segments.clear();
    OutlineFlattener outline(scratch.segments);
    for (int i = 0; i < count; ++i)
    {
        const stbtt_vertex& v = vertices[i];
        const float x = px(v.x);
        const float y = py(v.y);
        switch (v.type)
        {
        case STBTT_vmove:
            outline.MoveTo(x, y);
            break;
        case STBTT_vline:
            outline.LineTo(x, y);
            break;
        case STBTT_vcurve:
            outline.QuadTo(px(v.cx), py(v.cy), x, y);
            break;
        case STBTT_vcubic:
            outline.CubicTo(px(v.cx), py(v.cy), px(v.cx1), py(v.cy1), x, y);
            break;
        default:
            break;
        }
    }
    outline.Close();
    stbtt_FreeShape(&info, vertices);

    // Squared distance from each texel centre to the nearest line, as far as the field reaches;
    // texels beyond it saturate whatever their exact distance. Each line visits only the
    // texels of its capsule: per row, the part of the line within reach vertically, widened
    // by what is left of the reach past the line's end.
    const float reach = static_cast<float>(Reach);
    const float reach2 = reach * reach;
    scratch.nearest.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), reach2);
    for (const Segment& s : scratch.segments)
    {
        const float dx = s.x1 - s.x0;
        const float dy = s.y1 - s.y0;
        const float length2 = dx * dx + dy * dy;
        const float inverse = length2 > 0.0f ? 1.0f / length2 : 0.0f;
        const float top = std::min(s.y0, s.y1);
        const float bottom = std::max(s.y0, s.y1);
        const int rowFirst = std::max(0, static_cast<int>(std::floor(top - reach)));
        const int rowLast = std::min(h - 1, static_cast<int>(std::ceil(bottom + reach)));
        for (int row = rowFirst; row <= rowLast; ++row)
        {
            const float centre = static_cast<float>(row) + 0.5f;
            const float gap = std::max({0.0f, top - centre, centre - bottom});
            if (gap >= reach)
            {
                continue;
            }
            float left = std::min(s.x0, s.x1);
            float right = std::max(s.x0, s.x1);
            if (dy != 0.0f)
            {
                const float ta = std::clamp((centre - reach - s.y0) / dy, 0.0f, 1.0f);
                const float tb = std::clamp((centre + reach - s.y0) / dy, 0.0f, 1.0f);
                left = s.x0 + dx * std::min(ta, tb);
                right = s.x0 + dx * std::max(ta, tb);
                if (left > right)
                {
                    std::swap(left, right);
                }
            }
            const float half = std::sqrt(reach2 - gap * gap);
            const int colFirst = std::max(0, static_cast<int>(std::floor(left - half - 0.5f)));
            const int colLast = std::min(w - 1, static_cast<int>(std::ceil(right + half - 0.5f)));
            const float cy = centre - s.y0;
            float* out = scratch.nearest.data() + static_cast<std::ptrdiff_t>(row) * w;
            const float along = cy * dy;
            const float startX = 0.5f - s.x0;
            // Branch-free and on local copies (the row could alias the line for all the
            // compiler knows), so several texels are done at once.
            for (int col = colFirst; col <= colLast; ++col)
            {
                const float cx = static_cast<float>(col) + startX;
                float t = (cx * dx + along) * inverse;
                t = t > 0.0f ? t : 0.0f;
                t = t < 1.0f ? t : 1.0f;
                const float ex = cx - t * dx;
                const float ey = cy - t * dy;
                const float d2 = ex * ex + ey * ey;
                const float before = out[col];
                out[col] = d2 < before ? d2 : before;
            }
        }
    }

    // Inside where the outline winds around the texel centre (the non-zero rule TrueType
    // fills by), found from where the lines cross the row's centre line.
    constexpr float Slope = 128.0f / static_cast<float>(Reach);
    for (int row = 0; row < h; ++row)
    {
        const float cy = static_cast<float>(row) + 0.5f;
        scratch.crossings.clear();
        for (const Segment& s : scratch.segments)
        {
            if ((s.y0 <= cy) != (s.y1 <= cy))
            {
                const float x = s.x0 + (cy - s.y0) / (s.y1 - s.y0) * (s.x1 - s.x0);
                scratch.crossings.emplace_back(x, s.y1 > s.y0 ? 1 : -1);
            }
        }
        std::sort(scratch.crossings.begin(), scratch.crossings.end());
        std::size_t next = 0;
        int winding = 0;
        const float* distances = scratch.nearest.data() + static_cast<std::ptrdiff_t>(row) * w;
        std::uint8_t* out = texels + static_cast<std::ptrdiff_t>(row) * stride;
        for (int col = 0; col < w; ++col)
        {
            const float cx = static_cast<float>(col) + 0.5f;
            while (next < scratch.crossings.size() && scratch.crossings[next].first < cx)
            {
                winding += scratch.crossings[next].second;
                ++next;
            }
            const float distance = std::sqrt(distances[col]);
            const float value = 128.0f + Slope * (winding != 0 ? distance : -distance);
            // Truncated, as stb_truetype does, so the edge keeps the value the shader expects.
            out[col] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    }
}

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

// A slice of the letters nobody asked for yet: short enough to leave a frame its time, and at
// most one per this many milliseconds (about a frame).
constexpr double SliceMilliseconds = 3.0;
constexpr double SliceEveryMilliseconds = 12.0;

FontAtlas::Baking& DefaultBaking()
{
    static FontAtlas::Baking baking = FontAtlas::Baking::AllAtOnce;
    return baking;
}

double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct FontAtlas::Baker
{
    // Read in Build and kept while letters wait: the font infos point into the files.
    std::vector<unsigned char> files[2];
    stbtt_fontinfo infos[2];
    float scales[2] = {0.0f, 0.0f};
    FieldScratch scratch;

    struct Letter
    {
        int face = 0;
        int slot = 0;
        int glyphIndex = 0;
        FieldBox box;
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
};

void FontAtlas::SetDefaultBaking(Baking way) { DefaultBaking() = way; }

FontAtlas::FontAtlas() : baking(DefaultBaking()) {}

FontAtlas::~FontAtlas() { ReleaseTexture(); }

FontAtlas::FontAtlas(FontAtlas&& other) noexcept { *this = std::move(other); }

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

    auto made = std::make_unique<Baker>();
    const std::string* paths[2] = {&regularCopy, &boldCopy};
    for (int f = 0; f < 2; ++f)
    {
        if (!ReadFile(*paths[f], made->files[f], error))
        {
            return false;
        }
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
    std::vector<Baker::Letter>& letters = made->letters;
    for (int f = 0; f < 2; ++f)
    {
        const stbtt_fontinfo& info = made->infos[f];
        Face& face = faces[f];
        face = Face{};
        std::fill(std::begin(face.latin), std::end(face.latin), -1);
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
        face.lineHeight = static_cast<float>(ascent - descent + lineGap) * em;

        for (char32_t c : codepoints)
        {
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

            const int slot = static_cast<int>(face.glyphs.size());
            Baker::Letter letter;
            int letterIndex = -1;
            if (BoxOf(info, glyphIndex, scale, letter.box))
            {
                glyph.visible = true;
                glyph.x0 = static_cast<float>(letter.box.x) / BakeEmPixels;
                glyph.x1 = static_cast<float>(letter.box.x + letter.box.width) / BakeEmPixels;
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
        // Each letter's glyph is looked up once, not once per pair: the pairs' lookups were
        // most of the atlas's start on a slow phone.
        std::vector<int> kernedGlyphs(static_cast<std::size_t>(KernedCount));
        for (char32_t c = FirstKerned; c <= LastKerned; ++c)
        {
            kernedGlyphs[c - FirstKerned] = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        }
        for (char32_t a = FirstKerned; a <= LastKerned; ++a)
        {
            const int ga = kernedGlyphs[a - FirstKerned];
            for (char32_t b = FirstKerned; b <= LastKerned; ++b)
            {
                const int gb = kernedGlyphs[b - FirstKerned];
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
    height = std::max(16, (usedHeight + 15) / 16 * 16);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const stbrp_rect& rect : rects)
    {
        Baker::Letter& letter = letters[static_cast<std::size_t>(rect.id)];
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
    baker.reset();
    MakeMips();
    return true;
}

void FontAtlas::BakeLetter(int index) const
{
    Baker::Letter& letter = baker->letters[static_cast<std::size_t>(index)];
    if (letter.baked)
    {
        return;
    }
    letter.baked = true;
    --baker->waiting;
    BakeField(baker->infos[letter.face], letter.glyphIndex, baker->scales[letter.face], letter.box, baker->scratch,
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
            const int ya = std::min(2 * y, aboveHeight - 1);
            const int yb = std::min(2 * y + 1, aboveHeight - 1);
            const std::uint8_t* row0 = above->data() + static_cast<std::ptrdiff_t>(ya) * aboveWidth;
            const std::uint8_t* row1 = above->data() + static_cast<std::ptrdiff_t>(yb) * aboveWidth;
            std::uint8_t* out = level.data() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = x0; x < x1; ++x)
            {
                const int xa = std::min(2 * x, aboveWidth - 1);
                const int xb = std::min(2 * x + 1, aboveWidth - 1);
                out[x] = static_cast<std::uint8_t>((row0[xa] + row0[xb] + row1[xa] + row1[xb] + 2) / 4);
            }
        }
        above = &level;
        aboveWidth = w;
        aboveHeight = h;
    }
    baker->fresh.push_back(index);
}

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

void FontAtlas::BakeSlice()
{
    const double now = NowMilliseconds();
    if (now < baker->nextSliceAt)
    {
        return;
    }
    const double until = now + SliceMilliseconds;
    while (baker->waiting > 0 && NowMilliseconds() < until)
    {
        while (baker->letters[baker->nextWaiting].baked)
        {
            ++baker->nextWaiting;
        }
        BakeLetter(static_cast<int>(baker->nextWaiting));
    }
    baker->nextSliceAt = now + SliceEveryMilliseconds;
}

void FontAtlas::UploadFresh()
{
    if (baker->fresh.empty())
    {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int index : baker->fresh)
    {
        const Baker::Letter& letter = baker->letters[static_cast<std::size_t>(index)];
        int x0 = letter.x;
        int y0 = letter.y;
        int x1 = letter.x + letter.box.width;
        int y1 = letter.y + letter.box.height;
        int w = width;
        int h = height;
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
            glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), x0, y0, x1 - x0, y1 - y0, GL_RED,
                            GL_UNSIGNED_BYTE, texels.data() + static_cast<std::ptrdiff_t>(y0) * w + x0);
        }
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    baker->fresh.clear();
}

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
            const int y0 = std::min(2 * y, aboveHeight - 1);
            const int y1 = std::min(2 * y + 1, aboveHeight - 1);
            const std::uint8_t* row0 = above->data() + static_cast<std::ptrdiff_t>(y0) * aboveWidth;
            const std::uint8_t* row1 = above->data() + static_cast<std::ptrdiff_t>(y1) * aboveWidth;
            std::uint8_t* out = level.data() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x)
            {
                const int x0 = std::min(2 * x, aboveWidth - 1);
                const int x1 = std::min(2 * x + 1, aboveWidth - 1);
                out[x] = static_cast<std::uint8_t>((row0[x0] + row0[x1] + row1[x0] + row1[x1] + 2) / 4);
            }
        }
        mips.push_back(std::move(level));
        above = &mips.back();
        aboveWidth = w;
        aboveHeight = h;
    }
}

unsigned int FontAtlas::Texture()
{
    if (texture != 0 && baker != nullptr)
    {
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
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips.size()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture = name;
    if (baker != nullptr)
    {
        // Everything baked so far went up whole; the letters nobody asked for yet start a frame
        // from now, so this one is not made any longer.
        baker->fresh.clear();
        baker->nextSliceAt = NowMilliseconds() + SliceEveryMilliseconds;
        FinishBaking();
        return texture;
    }
    // The driver keeps its own copy; ours would only take a megabyte for the rest of the run.
    std::vector<std::uint8_t>().swap(pixels);
    std::vector<std::vector<std::uint8_t>>().swap(mips);
    return texture;
}

void FontAtlas::ReleaseTexture()
{
    if (texture != 0)
    {
        GLuint name = texture;
        glDeleteTextures(1, &name);
        texture = 0;
    }
}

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
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms and surrogates are not letters either.
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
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
