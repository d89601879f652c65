// The interface's batch, built on the CPU. In this file:
//   BeginFrame, Place, ClipOf  the frame's mapping to the viewport, the held button's shrink and
//                              the scroll views' scissor boxes
//   Collect                    every element of the draw list, in order
//   AddBox                     a rounded box as nine pieces of one corner entry, with its shadow
//                              or lip and the cut of a filled bar; the pieces, or the insides of
//                              them, that read a full coverage are drawn without the texture
//   AddImage                   an image: a box, an icon from the shape texture, or an analytic
//                              draw where the texture cannot serve
//   AddText                    a label's letters (and their shadow) from the font atlas
#include "interface/UiBatchBuilder.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "interface/UiRenderer.h"
#include "interface/shaders/InterfaceShaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Lumora
{

using namespace Engine;

namespace
{

// How much a held button shrinks, with everything drawn on it.
constexpr float PressedScale = 0.96f;

constexpr int CircleIcon = InterfaceShaders::UiIcon::Circle;
constexpr int CoinIcon = InterfaceShaders::UiIcon::Coin;
bool IsUnder(const GameObject& object, const GameObject& ancestor)
{
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (&t->GetGameObject() == &ancestor)
        {
            return true;
        }
    }
    return false;
}

float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

} // namespace

UiBatchBuilder::UiBatchBuilder(const FontAtlas& fontAtlas, UiShapeAtlas& shapes, UiBatch& into)
    : fonts(fontAtlas), shapeAtlas(shapes), batch(into)
{
}

float UiBatchBuilder::IconInkScale(int icon) { return icon == InterfaceShaders::UiIcon::Ball ? 0.5f : 1.0f; }

bool UiBatchBuilder::BeginFrame(World& w, int vpX, int vpY, int vpW, int vpH)
{
    viewX = vpX;
    viewY = vpY;
    toViewX = static_cast<float>(vpW) / static_cast<float>(w.ScreenWidth());
    toViewY = static_cast<float>(vpH) / static_cast<float>(w.ScreenHeight());
    canvasScale = Canvas::ScaleFactorFor(w);

    Canvas::CollectDrawList(w, drawList);
    if (drawList.empty())
    {
        return false;
    }
    pressed = w.Events().CurrentPressed();
    pressedRect = {};
    if (pressed != nullptr)
    {
        if (const auto* rect = pressed->GetComponent<RectTransform>())
        {
            pressedRect = ToViewport(rect->ScreenRect());
        }
        else
        {
            pressed = nullptr;
        }
    }
    return true;
}

void UiBatchBuilder::EndFrame() { pressed = nullptr; }

UiRect UiBatchBuilder::ToViewport(const UiRect& r) const
{
    return {r.x * toViewX, r.y * toViewY, r.width * toViewX, r.height * toViewY};
}

UiBatchBuilder::Placement UiBatchBuilder::Place(const GameObject& object, const UiRect& screenRect) const
{
    Placement placement;
    placement.rect = ToViewport(screenRect);
    if (pressed != nullptr && IsUnder(object, *pressed))
    {
        // The held button shrinks about its own centre, and what sits on it shrinks with it.
        const Vector2 c = pressedRect.Center();
        UiRect& r = placement.rect;
        r.x = c.x + (r.x - c.x) * PressedScale;
        r.y = c.y + (r.y - c.y) * PressedScale;
        r.width *= PressedScale;
        r.height *= PressedScale;
        placement.scaleX = placement.scaleY = PressedScale;
    }
    return placement;
}

int UiBatchBuilder::ClipOf(const GameObject& object)
{
    UiRect clip;
    if (!ScrollRect::ClipScreenRect(object, clip))
    {
        return 0;
    }
    const UiRect r = ToViewport(clip);
    const int x0 = static_cast<int>(std::floor(r.x + 0.5f));
    const int y0 = static_cast<int>(std::floor(r.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(r.XMax() + 0.5f));
    const int y1 = static_cast<int>(std::floor(r.YMax() + 0.5f));
    if (x1 <= x0 || y1 <= y0)
    {
        return -1;
    }
    return ClipIndex({viewX + x0, viewY + y0, x1 - x0, y1 - y0});
}

int UiBatchBuilder::ClipIndex(const std::array<int, 4>& box)
{
    for (std::size_t i = clips.size(); i-- > 1;)
    {
        if (clips[i] == box)
        {
            return static_cast<int>(i);
        }
    }
    clips.push_back(box);
    return static_cast<int>(clips.size() - 1);
}

int UiBatchBuilder::ClipWithin(int clip, const std::array<int, 4>& pixels)
{
    int x0 = viewX + pixels[0];
    int y0 = viewY + pixels[1];
    int x1 = viewX + pixels[2];
    int y1 = viewY + pixels[3];
    if (clip > 0)
    {
        const std::array<int, 4>& box = clips[static_cast<std::size_t>(clip)];
        x0 = std::max(x0, box[0]);
        y0 = std::max(y0, box[1]);
        x1 = std::min(x1, box[0] + box[2]);
        y1 = std::min(y1, box[1] + box[3]);
    }
    if (x1 <= x0 || y1 <= y0)
    {
        return -1;
    }
    return ClipIndex({x0, y0, x1 - x0, y1 - y0});
}

bool UiBatchBuilder::Collect(bool lastTry)
{
    batch.Clear();
    clips.assign(1, {0, 0, 0, 0});
    analyticDraws.clear();
    pendingIcons.clear();
    for (GameObject* object : drawList)
    {
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr)
        {
            continue;
        }
        const int clip = ClipOf(*object);
        if (clip < 0)
        {
            continue;
        }
        const Placement placement = Place(*object, rect->ScreenRect());
        if (const auto* image = object->GetComponent<UiImage>(); image != nullptr && image->Enabled())
        {
            if (!AddImage(*image, placement, clip) && !lastTry)
            {
                return false;
            }
        }
        if (const auto* text = object->GetComponent<UiText>(); text != nullptr && text->Enabled())
        {
            AddText(*text, placement, clip);
        }
    }
    return true;
}

namespace
{

using DrawKind = UiBatchBuilder::DrawKind;

int ShapeKey(int clip) { return UiBatchBuilder::Key(clip, DrawKind::Shape); }

// The fewest pixels of a piece's inside worth drawing apart from the rest of it: each such piece
// takes up to four more draws, and a draw costs a software renderer about what a few thousand
// pixels' texture reads do.
constexpr long SplitPixels = 4096;

// Whether a piece from `low` to `high` along one axis holds no pixel centre, with room to spare
// for the driver's rounding (it snaps corners to a 256th of a pixel): such a sliver (a cut a
// tenth of a pixel from an edge) draws nothing.
bool HoldsNoPixelCentre(float low, float high)
{
    constexpr float spare = 0.01f;
    return std::floor(high - 0.5f + spare) < std::ceil(low - 0.5f - spare);
}

// A letter's coverage from its distance field as the batch shader works out a corner's:
// clamp(t * scale + offset). One screen pixel of distance is `fieldPerPixel` of the field, so the
// edge is one pixel soft at any size; a shadow's letter has a softness that widens the edge over
// 1 + softness pixels and grows the letter a little.
void LetterCoverage(float fieldPerPixel, float softness, float& scale, float& offset)
{
    const float width = fieldPerPixel * (1.0f + softness);
    scale = 1.0f / width;
    offset = (fieldPerPixel * softness * 0.5f - 0.5f) / width + 0.5f;
}

UiVertex Corner(float x, float y, float u, float v, const float (&color)[4], float p0 = 0.0f, float p1 = 0.0f,
                float p2 = 0.0f, float p3 = 0.0f)
{
    UiVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    vertex.r = color[0];
    vertex.g = color[1];
    vertex.b = color[2];
    vertex.a = color[3];
    vertex.p0 = p0;
    vertex.p1 = p1;
    vertex.p2 = p2;
    vertex.p3 = p3;
    return vertex;
}

// Up to a dozen positions along one axis of a box, kept sorted and without repeats.
struct Stops
{
    float at[12] = {};
    int count = 0;

    void Add(float value)
    {
        if (count < 12)
        {
            at[count++] = value;
        }
    }

    // Sorts them and keeps those inside [low, high], with the two ends added.
    void Finish(float low, float high)
    {
        Add(low);
        Add(high);
        std::sort(at, at + count);
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            if (at[i] >= low && at[i] <= high && (kept == 0 || at[i] > at[kept - 1]))
            {
                at[kept++] = at[i];
            }
        }
        count = kept;
    }
};

} // namespace

struct UiBatchBuilder::BoxLook
{
    float cx = 0.0f;
    float cy = 0.0f;
    float hx = 0.0f;
    float hy = 0.0f;
    float radius = 0.0f;
    UiShapeAtlas::Profile profile = UiShapeAtlas::Profile::Edge;
    float reach = 0.5f;
    Color tint;
    float alpha = 1.0f;
    // Light from above and the lip's height, in pixels (0 for none).
    bool lit = false;
    float lip = 0.0f;
    UiImage::FillMethod method = UiImage::FillMethod::None;
    float amount = 1.0f;
    UiImage::FillOrigin origin = UiImage::FillOrigin::Left;
    // A rectangle that something opaque will cover, left out (a panel over its own shadow).
    bool holed = false;
    UiRect hole;
};

bool UiBatchBuilder::AddBox(const BoxLook& look, int clip, bool middle)
{
    UiShapeAtlas::Corner corner;
    if (!shapeAtlas.FindCorner(look.profile, look.radius, look.reach, corner))
    {
        return false;
    }
    const float r = corner.radius;
    const float e = corner.reach;
    const float lowX = look.cx - look.hx;
    const float lowY = look.cy - look.hy;

    // The pieces: the corners, the edges and the middle, cut again where the lip's and the
    // fill's one pixel steps run, so every colour between the cuts is a straight blend.
    Stops xs;
    Stops ys;
    float minX = look.cx - look.hx - e;
    float maxX = look.cx + look.hx + e;
    float minY = look.cy - look.hy - e;
    float maxY = look.cy + look.hy + e;
    for (auto [stops, c, h] : {std::tuple{&xs, look.cx, look.hx}, std::tuple{&ys, look.cy, look.hy}})
    {
        const float straight = h - r + corner.low;
        if (straight > 0.0f)
        {
            stops->Add(c - straight);
            stops->Add(c + straight);
        }
        else
        {
            stops->Add(c);
        }
    }
    if (look.holed)
    {
        xs.Add(look.hole.x);
        xs.Add(look.hole.XMax());
        ys.Add(look.hole.y);
        ys.Add(look.hole.YMax());
    }
    // The largest rectangle inside the solid part: its corners stay inside the rounded corners by
    // more than the soft edge. An opaque box draws it without blending.
    const bool opaque = look.profile == UiShapeAtlas::Profile::Edge && look.alpha >= 1.0f;
    const float inset = r * (1.0f - 0.70710678f) + 1.5f;
    const float solidX = look.hx - inset;
    const float solidY = look.hy - inset;
    const bool hasMiddle = opaque && solidX > 0.0f && solidY > 0.0f;
    if (hasMiddle)
    {
        xs.Add(look.cx - solidX);
        xs.Add(look.cx + solidX);
        ys.Add(look.cy - solidY);
        ys.Add(look.cy + solidY);
    }
    if (look.lip > 0.0f)
    {
        ys.Add(lowY + look.lip - 0.5f);
        ys.Add(lowY + look.lip + 0.5f);
    }
    // Where the fill ends, and which side of it shows.
    float cut = 0.0f;
    bool fromHigh = false;
    const bool horizontal = look.method == UiImage::FillMethod::Horizontal;
    const bool vertical = look.method == UiImage::FillMethod::Vertical;
    if (horizontal || vertical)
    {
        const float low = horizontal ? lowX : lowY;
        const float size = 2.0f * (horizontal ? look.hx : look.hy);
        fromHigh = look.origin == (horizontal ? UiImage::FillOrigin::Right : UiImage::FillOrigin::Top);
        cut = fromHigh ? low + size * (1.0f - look.amount) : low + size * look.amount;
        Stops& stops = horizontal ? xs : ys;
        stops.Add(cut - 0.5f);
        stops.Add(cut + 0.5f);
        float& lo = horizontal ? minX : minY;
        float& hi = horizontal ? maxX : maxY;
        if (fromHigh)
        {
            lo = std::max(lo, cut - 0.5f);
        }
        else
        {
            hi = std::min(hi, cut + 0.5f);
        }
        if (hi <= lo)
        {
            return true;
        }
    }
    xs.Finish(minX, maxX);
    ys.Finish(minY, maxY);

    float scale = 0.0f;
    float offset = 0.0f;
    UiShapeAtlas::CoverageOfTexel(look.profile, e, scale, offset);
    const float soft = look.profile == UiShapeAtlas::Profile::Soft ? 1.0f : 0.0f;
    const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
    const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
    auto texel = [&](float along, float c, float h, int origin, float inv)
    {
        const float q = std::max(std::fabs(along - c) - (h - r), corner.low);
        return (static_cast<float>(origin) + q - corner.start) * inv;
    };
    auto shade = [&](float x, float y, float(&out)[4])
    {
        float share = 1.0f;
        if (horizontal || vertical)
        {
            const float along = horizontal ? x : y;
            share = std::clamp(fromHigh ? along - cut + 0.5f : cut - along + 0.5f, 0.0f, 1.0f);
        }
        float light = 1.0f;
        if (look.lit)
        {
            const float t = std::clamp((y - look.cy) / std::max(look.hy, 1.0f) * 0.5f + 0.5f, 0.0f, 1.0f);
            light *= 0.95f + (1.045f - 0.95f) * t;
        }
        if (look.lip > 0.0f)
        {
            const float t = std::clamp(look.lip - (y - lowY) + 0.5f, 0.0f, 1.0f);
            light *= 1.0f + (0.8f - 1.0f) * t;
        }
        const float a = look.alpha * share;
        out[0] = std::min(look.tint.r * light, 1.0f) * a;
        out[1] = std::min(look.tint.g * light, 1.0f) * a;
        out[2] = std::min(look.tint.b * light, 1.0f) * a;
        out[3] = a;
    };

    float us[12];
    float vs[12];
    for (int i = 0; i < xs.count; ++i)
    {
        us[i] = texel(xs.at[i], look.cx, look.hx, corner.x, invWidth);
    }
    for (int j = 0; j < ys.count; ++j)
    {
        vs[j] = texel(ys.at[j], look.cy, look.hy, corner.y, invHeight);
    }
    // Whether every pixel of a piece reads a coverage of exactly 1: then the shader's colour is
    // exactly the vertices' and the piece is drawn without the texture, which is most of what a
    // software renderer spends on a pixel. It holds when the texel farthest out that the filter
    // reads anywhere in the piece is full enough (the distance only grows outwards), with half a
    // step of the texel's rounding to spare.
    const float fullTexel = std::ceil((1.0f - offset) / scale * 255.0f) + 1.0f;
    const float step = UiShapeAtlas::DistanceStep(look.profile, e);
    const float fullDistance = (128.0f - fullTexel) * step;
    auto lastTexel = [&](float from, float to, float c, float h)
    {
        const float q = std::max(std::max(std::fabs(from - c), std::fabs(to - c)) - (h - r), corner.low);
        // The farther of the two texels the filter reads there, by its centre.
        return corner.start + std::floor(q - corner.start - 0.5f + 0.01f) + 1.5f;
    };
    // Whether every pixel centre in [x0, x1] x [y0, y1] reads a full coverage.
    auto flat = [&](float x0, float x1, float y0, float y1)
    {
        const float qx = lastTexel(x0, x1, look.cx, look.hx);
        const float qy = lastTexel(y0, y1, look.cy, look.hy);
        const float ox = std::max(qx, 0.0f);
        const float oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r <= fullDistance;
    };
    // A piece that reaches the edge often holds a large inside all the same (the middle of a
    // pill's long side, an edge's inner half): the largest rectangle of whole pixels in it that
    // reads a full coverage, shrunk from the piece's outer sides along x, along y or both alike,
    // whichever leaves the most. False when that is too small to be worth the draws it adds.
    auto splitInside = [&](Piece& piece, float x0, float x1, float y0, float y1)
    {
        // The pixels whose centres the piece holds.
        const int px0 = static_cast<int>(std::ceil(x0 - 0.5f));
        const int px1 = static_cast<int>(std::floor(x1 - 0.5f)) + 1;
        const int py0 = static_cast<int>(std::ceil(y0 - 0.5f));
        const int py1 = static_cast<int>(std::floor(y1 - 0.5f)) + 1;
        const bool outerLowX = std::fabs(x0 - look.cx) > std::fabs(x1 - look.cx);
        const bool outerLowY = std::fabs(y0 - look.cy) > std::fabs(y1 - look.cy);
        auto shrunk = [&](int kx, int ky)
        {
            return std::array<int, 4>{outerLowX ? px0 + kx : px0, outerLowY ? py0 + ky : py0,
                                      outerLowX ? px1 : px1 - kx, outerLowY ? py1 : py1 - ky};
        };
        auto reads = [&](const std::array<int, 4>& box)
        {
            return box[2] > box[0] && box[3] > box[1] &&
                   flat(static_cast<float>(box[0]) + 0.5f, static_cast<float>(box[2]) - 0.5f,
                        static_cast<float>(box[1]) + 0.5f, static_cast<float>(box[3]) - 0.5f);
        };
        const int width = px1 - px0;
        const int height = py1 - py0;
        std::array<int, 4> best{};
        long bestArea = 0;
        for (const auto& [ax, ay] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
        {
            // The least shrink that reads full everywhere: more shrink only moves inwards.
            int low = 0;
            int high = std::min(ax != 0 ? width : height, ay != 0 ? height : width) - 1;
            if (high < 0 || !reads(shrunk(ax * high, ay * high)))
            {
                continue;
            }
            while (low < high)
            {
                const int k = (low + high) / 2;
                if (reads(shrunk(ax * k, ay * k)))
                {
                    high = k;
                }
                else
                {
                    low = k + 1;
                }
            }
            const std::array<int, 4> box = shrunk(ax * low, ay * low);
            const long area = static_cast<long>(box[2] - box[0]) * (box[3] - box[1]);
            if (area > bestArea)
            {
                bestArea = area;
                best = box;
            }
        }
        if (bestArea < SplitPixels)
        {
            return false;
        }
        piece.inner = best;
        piece.outer = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
        return true;
    };
    auto solid = [&](int i, int j)
    {
        return hasMiddle && std::fabs(xs.at[i] - look.cx) <= solidX + 1e-3f &&
               std::fabs(xs.at[i + 1] - look.cx) <= solidX + 1e-3f && std::fabs(ys.at[j] - look.cy) <= solidY + 1e-3f &&
               std::fabs(ys.at[j + 1] - look.cy) <= solidY + 1e-3f;
    };
    if (middle && !hasMiddle)
    {
        return true;
    }
    const UiRect bounds =
        middle ? UiRect{look.cx - solidX, look.cy - solidY, 2.0f * solidX, 2.0f * solidY}
               : UiRect{xs.at[0], ys.at[0], xs.at[xs.count - 1] - xs.at[0], ys.at[ys.count - 1] - ys.at[0]};
    pieces.clear();
    float below[12][4];
    float above[12][4];
    for (int i = 0; i < xs.count; ++i)
    {
        shade(xs.at[i], ys.at[0], below[i]);
    }
    for (int j = 0; j + 1 < ys.count; ++j)
    {
        for (int i = 0; i < xs.count; ++i)
        {
            shade(xs.at[i], ys.at[j + 1], above[i]);
        }
        const bool rowEmpty = HoldsNoPixelCentre(ys.at[j], ys.at[j + 1]);
        for (int i = 0; i + 1 < xs.count; ++i)
        {
            if (rowEmpty || HoldsNoPixelCentre(xs.at[i], xs.at[i + 1]) ||
                (below[i][3] <= 0.0f && below[i + 1][3] <= 0.0f && above[i][3] <= 0.0f && above[i + 1][3] <= 0.0f))
            {
                continue;
            }
            if (look.holed && xs.at[i] >= look.hole.x && xs.at[i + 1] <= look.hole.XMax() && ys.at[j] >= look.hole.y &&
                ys.at[j + 1] <= look.hole.YMax())
            {
                continue;
            }
            const bool inside = solid(i, j) && below[i][3] >= 1.0f && below[i + 1][3] >= 1.0f && above[i][3] >= 1.0f &&
                                above[i + 1][3] >= 1.0f;
            if (inside != middle)
            {
                continue;
            }
            Piece& piece = pieces.emplace_back();
            piece.corners[0] = Corner(xs.at[i], ys.at[j], us[i], vs[j], below[i], scale, offset, soft, 1.0f);
            piece.corners[1] =
                Corner(xs.at[i + 1], ys.at[j], us[i + 1], vs[j], below[i + 1], scale, offset, soft, 1.0f);
            piece.corners[2] =
                Corner(xs.at[i + 1], ys.at[j + 1], us[i + 1], vs[j + 1], above[i + 1], scale, offset, soft, 1.0f);
            piece.corners[3] = Corner(xs.at[i], ys.at[j + 1], us[i], vs[j + 1], above[i], scale, offset, soft, 1.0f);
            piece.opaque =
                below[i][3] >= 1.0f && below[i + 1][3] >= 1.0f && above[i][3] >= 1.0f && above[i + 1][3] >= 1.0f;
            if (exactShortcuts)
            {
                piece.flat = flat(xs.at[i], xs.at[i + 1], ys.at[j], ys.at[j + 1]);
                piece.split = !piece.flat && splitInside(piece, xs.at[i], xs.at[i + 1], ys.at[j], ys.at[j + 1]);
            }
        }
        std::copy(&above[0][0], &above[0][0] + 12 * 4, &below[0][0]);
    }
    // The pieces read from the texture, then those that need none, then the split ones a draw
    // each for their inside and for each side of the rest around it. None of them shares a pixel
    // with another, so their order is free.
    const DrawKind textured = middle ? DrawKind::Opaque : DrawKind::Shape;
    const DrawKind untextured = middle ? DrawKind::OpaqueFlat : DrawKind::Flat;
    for (const bool flatPart : {false, true})
    {
        batch.Begin(Key(clip, flatPart ? untextured : textured), bounds);
        for (const Piece& piece : pieces)
        {
            if (!piece.split && piece.flat == flatPart)
            {
                batch.Quad(piece.corners);
            }
        }
        batch.End();
    }
    for (const Piece& piece : pieces)
    {
        if (!piece.split)
        {
            continue;
        }
        const std::array<int, 4>& in = piece.inner;
        const std::array<int, 4>& out = piece.outer;
        // Blending changes nothing where the colour is opaque and the coverage full.
        const DrawKind flatKind = piece.opaque ? DrawKind::OpaqueFlat : untextured;
        const std::array<int, 4> parts[] = {
            in,
            {out[0], out[1], in[0], out[3]},
            {in[2], out[1], out[2], out[3]},
            {in[0], out[1], in[2], in[1]},
            {in[0], in[3], in[2], out[3]},
        };
        for (std::size_t part = 0; part < std::size(parts); ++part)
        {
            const std::array<int, 4>& box = parts[part];
            const int partClip = ClipWithin(clip, box);
            if (partClip < 0)
            {
                continue;
            }
            batch.Begin(Key(partClip, part == 0 ? flatKind : textured),
                        UiRect{static_cast<float>(box[0]), static_cast<float>(box[1]),
                               static_cast<float>(box[2] - box[0]), static_cast<float>(box[3] - box[1])});
            batch.Quad(piece.corners);
            batch.End();
        }
    }
    return true;
}

bool UiBatchBuilder::AddImage(const UiImage& image, const Placement& placement, int clip)
{
    const Color color = image.FinalColor();
    const UiRect& r = placement.rect;
    const UiImage::FillMethod method = image.fillMethod;
    if (color.a <= 0.002f || r.width <= 0.0f || r.height <= 0.0f ||
        (method != UiImage::FillMethod::None && image.FillAmount() <= 0.0f))
    {
        return true;
    }
    const int icon = UiRenderer::IconId(image.ActiveSprite());
    const Vector2 own = RectTransform::CanvasScaleOf(image.GetTransform());
    // Window pixels per canvas unit of this image, after its own scale and the press.
    const float unit = canvasScale * std::min(std::fabs(own.x) * toViewX * placement.scaleX,
                                              std::fabs(own.y) * toViewY * placement.scaleY);
    const float halfW = r.width * 0.5f;
    const float halfH = r.height * 0.5f;
    float radius = std::clamp(image.cornerRadius * unit, 0.0f, std::min(halfW, halfH));
    if (icon == CircleIcon)
    {
        radius = std::min(halfW, halfH);
    }
    const bool plainShape = icon <= CircleIcon;
    const bool whole = method == UiImage::FillMethod::None;

    if (!plainShape || method == UiImage::FillMethod::Radial360)
    {
        // A cut icon or a radial fill is worked out per pixel, in its place in the order.
        AnalyticDraw draw;
        draw.kind = plainShape ? FillShape : IconShape;
        draw.quad = {r.x - 1.0f, r.y - 1.0f, r.width + 2.0f, r.height + 2.0f};
        draw.rect[0] = r.x + halfW;
        draw.rect[1] = r.y + halfH;
        draw.rect[2] = halfW;
        draw.rect[3] = halfH;
        draw.radius = radius;
        draw.icon = icon;
        draw.color[0] = color.r;
        draw.color[1] = color.g;
        draw.color[2] = color.b;
        draw.color[3] = color.a;
        draw.fill[0] = static_cast<float>(method);
        draw.fill[1] = image.FillAmount();
        draw.fill[2] = static_cast<float>(image.fillOrigin);
        draw.fill[3] = image.fillClockwise ? 1.0f : 0.0f;
        if (iconsIntoTexture && !plainShape && whole)
        {
            // A whole icon is drawn once into the shape texture at this size and then sampled.
            const float side = std::max(std::min(halfW, halfH), 0.5f);
            const float cx = r.x + halfW;
            const float cy = r.y + halfH;
            UiShapeAtlas::Icon entry;
            const UiShapeAtlas::Lookup found =
                shapeAtlas.FindIcon(icon, side, cx - std::floor(cx), cy - std::floor(cy), entry);
            if (found == UiShapeAtlas::Lookup::Full)
            {
                return false;
            }
            if (found == UiShapeAtlas::Lookup::NotSteady)
            {
                // Moving or growing: worked out per pixel in its place, as a cut icon is.
                draw.group = batch.NextGroup();
                batch.Begin(AnalyticKey(clip), draw.quad);
                batch.End();
                analyticDraws.push_back(draw);
                return true;
            }
            if (entry.fresh)
            {
                pendingIcons.push_back({icon, entry});
            }
            // The coin keeps its own gold: a tint only darkens it, as a pressed or disabled look
            // does.
            const float grey = std::max({color.r, color.g, color.b});
            const float k = color.a / IconInkScale(icon);
            const float tint[4] = {(icon == CoinIcon ? grey : color.r) * k, (icon == CoinIcon ? grey : color.g) * k,
                                   (icon == CoinIcon ? grey : color.b) * k, color.a};
            const float x0 = cx - entry.centreX;
            const float y0 = cy - entry.centreY;
            const float size = static_cast<float>(entry.size);
            const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
            const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
            const float u0 = static_cast<float>(entry.x) * invWidth;
            const float v0 = static_cast<float>(entry.y) * invHeight;
            const float u1 = (static_cast<float>(entry.x) + size) * invWidth;
            const float v1 = (static_cast<float>(entry.y) + size) * invHeight;
            batch.Begin(ShapeKey(clip), {x0, y0, size, size});
            const UiVertex quad[4] = {Corner(x0, y0, u0, v0, tint), Corner(x0 + size, y0, u1, v0, tint),
                                      Corner(x0 + size, y0 + size, u1, v1, tint), Corner(x0, y0 + size, u0, v1, tint)};
            batch.Quad(quad);
            batch.End();
            return true;
        }
        draw.group = batch.NextGroup();
        batch.Begin(AnalyticKey(clip), draw.quad);
        batch.End();
        analyticDraws.push_back(draw);
        return true;
    }

    BoxLook look;
    look.cx = r.x + halfW;
    look.cy = r.y + halfH;
    look.hx = halfW;
    look.hy = halfH;
    look.radius = radius;
    look.tint = color;
    look.alpha = color.a;
    look.lit = radius > 0.0f;
    if (whole && radius > 0.0f)
    {
        const auto* button = image.GetGameObject().GetComponent<Button>();
        if (button != nullptr && button->Enabled() && button->TargetGraphic() == &image)
        {
            look.lip = std::min(r.height * 0.09f, 10.0f * unit);
        }
    }
    look.method = method;
    look.amount = image.FillAmount();
    look.origin = image.fillOrigin;
    // The solid middle of an opaque panel goes first: its shadow leaves that part out, so the
    // two share no pixel, and all the panels' middles can then be one draw.
    if (!AddBox(look, clip, true))
    {
        return false;
    }

    // Solid rounded panels and buttons float a little above what lies behind them.
    if (whole && radius > 0.0f && image.color.a >= 0.95f && std::min(r.width, r.height) >= 40.0f * unit)
    {
        const float softness = std::clamp(std::min(r.width, r.height) * 0.06f, 4.0f * unit, 22.0f * unit);
        BoxLook shadow;
        shadow.cx = r.x + halfW;
        shadow.cy = r.y + halfH - softness * 0.45f;
        shadow.hx = halfW;
        shadow.hy = halfH;
        shadow.radius = radius;
        shadow.profile = UiShapeAtlas::Profile::Soft;
        shadow.reach = softness;
        shadow.tint = Color(0.0f, 0.0f, 0.0f, 1.0f);
        shadow.alpha = 0.24f * color.a;
        if (color.a >= 1.0f)
        {
            // Under the opaque middle of the panel the shadow would never show: a software
            // renderer would still blend every one of those pixels.
            const float inset = radius * (1.0f - 0.70710678f) + 1.5f;
            const float inX = halfW - inset;
            const float inY = halfH - inset;
            shadow.holed = inX > 0.0f && inY > 0.0f;
            shadow.hole = {r.x + halfW - inX, r.y + halfH - inY, 2.0f * inX, 2.0f * inY};
        }
        if (!AddBox(shadow, clip, false))
        {
            return false;
        }
    }
    return AddBox(look, clip, false);
}

void UiBatchBuilder::AddText(const UiText& text, const Placement& placement, int clip)
{
    if (!fonts.IsBuilt() || text.Text().empty())
    {
        return;
    }
    const Color color = text.FinalColor();
    if (color.a <= 0.002f)
    {
        return;
    }
    const FontAtlas::Weight weight = text.bold ? FontAtlas::Weight::Bold : FontAtlas::Weight::Regular;
    const Vector2 own = RectTransform::CanvasScaleOf(text.GetTransform());
    const float sizeX = text.fontSize * canvasScale * std::fabs(own.x) * toViewX * placement.scaleX;
    const float sizeY = text.fontSize * canvasScale * std::fabs(own.y) * toViewY * placement.scaleY;
    if (sizeX < 1.0f || sizeY < 1.0f)
    {
        return;
    }

    FontAtlas::DecodeUtf8(text.Text(), letters);
    const int lines = 1 + static_cast<int>(std::count(letters.begin(), letters.end(), U'\n'));
    const UiRect& r = placement.rect;
    const float top = r.y + r.height * 0.5f + fonts.BlockHeight(lines, weight, sizeY) * 0.5f;
    const float ascent = fonts.Ascent(weight) * sizeY;
    const float lineHeight = fonts.LineHeight(weight) * sizeY;
    const float fieldPerPixel = FontAtlas::FieldSlope() * FontAtlas::BakeEmPixels / sizeY;
    float scale = 0.0f;
    float offset = 0.0f;
    LetterCoverage(fieldPerPixel, 0.0f, scale, offset);
    const float ink[4] = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    // Each letter's box holds the whole reach of its distance field; beyond a texel short of the
    // reach (the box is rounded out to whole texels) and three pixels past the outline (a
    // shadow's letter is grown and softened by two) no pixel is drawn, so the box is cut to that.
    const float reach = static_cast<float>(FontAtlas::FieldReach - 1) / FontAtlas::BakeEmPixels;
    const float trimX = std::max(0.0f, reach - 3.0f / sizeX);
    const float trimY = std::max(0.0f, reach - 3.0f / sizeY);

    glyphQuads.clear();
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line)
    {
        std::size_t end = letters.find(U'\n', start);
        if (end == std::u32string::npos)
        {
            end = letters.size();
        }
        const std::u32string_view run = std::u32string_view(letters).substr(start, end - start);
        const float width = fonts.LineWidth(run, weight, sizeX);
        float x = r.x;
        if (text.alignment == UiText::Alignment::Center)
        {
            x = r.x + (r.width - width) * 0.5f;
        }
        else if (text.alignment == UiText::Alignment::Right)
        {
            x = r.XMax() - width;
        }
        // Whole pixels for the pen and the baseline keep stems and rows as sharp as they can be.
        float pen = std::round(x);
        const float baseline = std::round(top - ascent - static_cast<float>(line) * lineHeight);
        for (std::size_t i = 0; i < run.size(); ++i)
        {
            const FontGlyph& g = fonts.Glyph(weight, run[i]);
            if (g.visible)
            {
                // Less the margin of the field where even a shadow's letter shows nothing.
                const float tx = std::min(trimX, (g.x1 - g.x0) * 0.45f);
                const float ty = std::min(trimY, (g.y1 - g.y0) * 0.45f);
                const float du = (g.u1 - g.u0) / std::max(g.x1 - g.x0, 1e-6f) * tx;
                const float dv = (g.v1 - g.v0) / std::max(g.y1 - g.y0, 1e-6f) * ty;
                const float x0 = pen + (g.x0 + tx) * sizeX;
                const float x1 = pen + (g.x1 - tx) * sizeX;
                const float y0 = baseline + (g.y0 + ty) * sizeY;
                const float y1 = baseline + (g.y1 - ty) * sizeY;
                const float u0 = g.u0 + du;
                const float u1 = g.u1 - du;
                // v runs down the atlas while y runs up the screen.
                const float vTop = g.v0 + dv;
                const float vBottom = g.v1 - dv;
                if (glyphQuads.empty())
                {
                    minX = x0;
                    minY = y0;
                    maxX = x1;
                    maxY = y1;
                }
                minX = std::min(minX, x0);
                minY = std::min(minY, y0);
                maxX = std::max(maxX, x1);
                maxY = std::max(maxY, y1);
                glyphQuads.push_back(Corner(x0, y0, u0, vBottom, ink, scale, offset, 0.0f, 1.0f));
                glyphQuads.push_back(Corner(x1, y0, u1, vBottom, ink, scale, offset, 0.0f, 1.0f));
                glyphQuads.push_back(Corner(x1, y1, u1, vTop, ink, scale, offset, 0.0f, 1.0f));
                glyphQuads.push_back(Corner(x0, y1, u0, vTop, ink, scale, offset, 0.0f, 1.0f));
            }
            pen += g.advance * sizeX;
            if (i + 1 < run.size())
            {
                pen += fonts.Kerning(weight, run[i], run[i + 1]) * sizeX;
            }
        }
        start = end + 1;
    }
    if (glyphQuads.empty())
    {
        return;
    }

    // Light letters get a soft shadow so they stay readable on bright buttons and skies.
    const bool shadowed = Luminance(color) > 0.7f;
    const float drop = shadowed ? -std::max(1.0f, sizeY * 0.05f) : 0.0f;
    // Letters drawn a tenth larger than they are baked or more only ever magnify the atlas, and
    // the magnifying filter reads its full size whether the smaller copies are there or not: they
    // are drawn without them, the same texels, and the driver need not work out per pixel which
    // copy to read.
    const float large = FontAtlas::BakeEmPixels * 1.1f;
    const DrawKind kind = exactShortcuts && sizeX >= large && sizeY >= large ? DrawKind::LargeText : DrawKind::Text;
    batch.Begin(Key(clip, kind), {minX, minY + drop, maxX - minX, maxY - minY - drop});
    if (shadowed)
    {
        const float shade = 0.28f * color.a;
        float shadowScale = 0.0f;
        float shadowOffset = 0.0f;
        LetterCoverage(fieldPerPixel, 1.5f, shadowScale, shadowOffset);
        for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
        {
            UiVertex quad[4];
            for (int c = 0; c < 4; ++c)
            {
                quad[c] = glyphQuads[q + static_cast<std::size_t>(c)];
                quad[c].y += drop;
                quad[c].r = quad[c].g = quad[c].b = 0.0f;
                quad[c].a = shade;
                quad[c].p0 = shadowScale;
                quad[c].p1 = shadowOffset;
            }
            batch.Quad(quad);
        }
    }
    for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
    {
        const UiVertex quad[4] = {glyphQuads[q], glyphQuads[q + 1], glyphQuads[q + 2], glyphQuads[q + 3]};
        batch.Quad(quad);
    }
    batch.End();
}

} // namespace Lumora
