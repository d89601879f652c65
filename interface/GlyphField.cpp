#include "interface/GlyphField.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <algorithm>
#include <cmath>
#include <stb_truetype.h>

namespace Lumora
{

namespace
{

// How far a flattened curve may stray from the true one, in bitmap pixels: a twentieth of a
// pixel is about one step of the 8-bit field.
constexpr float FlatnessPixels = 0.05f;

class OutlineFlattener
{
  public:
    explicit OutlineFlattener(std::vector<GlyphField::Segment>& out) : segments(out) {}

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

    std::vector<GlyphField::Segment>& segments;
    float startX = 0.0f;
    float startY = 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    bool open = false;
};

} // namespace

bool GlyphField::Measure(const stbtt_fontinfo& info, int glyphIndex, float scale, Box& box)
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
    box.x = ix0 - Reach;
    box.y = iy0 - Reach;
    box.width = ix1 - ix0 + 2 * Reach;
    box.height = iy1 - iy0 + 2 * Reach;
    return true;
}

void GlyphField::Bake(const stbtt_fontinfo& info, int glyphIndex, float scale, const Box& box, Scratch& scratch,
                      std::uint8_t* texels, int stride)
{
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

} // namespace Lumora
