#include "interface/UiShapeAtlas.h"

#include "render/GlApi.h"

#include <algorithm>
#include <cmath>

namespace Lumora
{

namespace
{

// Corners are kept to a sixteenth of a pixel and icons to an eighth of their size and a quarter
// of a pixel of position: finer than the eye sees, coarse enough that a steady screen keeps
// finding what it drew before.
constexpr float CornerSteps = 16.0f;
constexpr float IconSizeSteps = 8.0f;
constexpr float IconPhaseSteps = 4.0f;
// Empty texels between entries, so sampling at an entry's border never reads its neighbour.
constexpr int Gap = 1;

float Quantise(float value, float steps) { return std::round(value * steps) / steps; }

} // namespace

float UiShapeAtlas::Coverage(Profile profile, float radius, float reach, float qx, float qy)
{
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    const float distance = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    return CoverageAt(profile, reach, distance);
}

float UiShapeAtlas::DistanceStep(Profile profile, float reach)
{
    return profile == Profile::Edge ? 1.0f / 64.0f : (reach + 1.0f) / 127.0f;
}

void UiShapeAtlas::CoverageOfTexel(Profile profile, float reach, float& scale, float& offset)
{
    // The texel holds 128 - distance / step, over 255.
    const float step = DistanceStep(profile, reach);
    if (profile == Profile::Edge)
    {
        // 0.5 - distance.
        scale = 255.0f * step;
        offset = 0.5f - 128.0f * step;
        return;
    }
    // (reach - distance) / (2 reach), then eased.
    scale = 255.0f * step / (2.0f * reach);
    offset = (reach - 128.0f * step) / (2.0f * reach);
}

float UiShapeAtlas::CoverageAt(Profile profile, float reach, float distance)
{
    if (profile == Profile::Edge)
    {
        return std::clamp(0.5f - distance, 0.0f, 1.0f);
    }
    const float t = std::clamp((distance + reach) / (2.0f * reach), 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

UiShapeAtlas::Corner UiShapeAtlas::Rasterise(Profile profile, float radius, float reach, std::vector<std::uint8_t>& out,
                                             int& side)
{
    Corner corner;
    // A texel short of where the coverage stops changing, so that sampling there between two
    // texels still reads the flat value.
    corner.low = std::min(0.0f, radius - reach) - 1.0f;
    corner.high = radius + reach;
    corner.start = corner.low - 1.0f;
    corner.radius = radius;
    corner.reach = reach;
    side = static_cast<int>(std::ceil(corner.high - corner.start)) + 1;
    const float step = DistanceStep(profile, reach);
    out.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int j = 0; j < side; ++j)
    {
        const float qy = corner.start + static_cast<float>(j) + 0.5f;
        for (int i = 0; i < side; ++i)
        {
            const float qx = corner.start + static_cast<float>(i) + 0.5f;
            const float ox = std::max(qx, 0.0f);
            const float oy = std::max(qy, 0.0f);
            const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            const long byte = std::lround(128.0f - d / step);
            out[static_cast<std::size_t>(j * side + i)] = static_cast<std::uint8_t>(std::clamp(byte, 0L, 255L));
        }
    }
    return corner;
}

bool UiShapeAtlas::FindCorner(Profile profile, float radius, float reach, Corner& out)
{
    // The largest corner that fits the texture; no panel of the game comes near it.
    const float reachLimit = Size / 8.0f;
    reach = profile == Profile::Edge ? 0.5f : std::clamp(Quantise(reach, CornerSteps), 1.0f / CornerSteps, reachLimit);
    radius = std::clamp(Quantise(radius, CornerSteps), 0.0f, Size / 2.0f - reachLimit - 4.0f);
    const auto key = (static_cast<std::uint64_t>(profile == Profile::Soft) << 62) |
                     (static_cast<std::uint64_t>(std::lround(radius * CornerSteps)) << 31) |
                     static_cast<std::uint64_t>(std::lround(reach * CornerSteps));
    if (const auto found = corners.find(key); found != corners.end())
    {
        out = found->second;
        return true;
    }
    int side = 0;
    Corner corner = Rasterise(profile, radius, reach, coverage, side);
    if (!Allocate(side, side, corner.x, corner.y))
    {
        return false;
    }
    texels.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i)
    {
        std::fill_n(texels.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, coverage[i]);
    }
    // Without a texture yet (the batch built on the CPU alone) the entry is only placed.
    if (texture != 0)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, side, side, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    corners.emplace(key, corner);
    out = corner;
    return true;
}

void UiShapeAtlas::NextFrame()
{
    askedBefore.swap(asked);
    asked.clear();
}

UiShapeAtlas::Lookup UiShapeAtlas::FindIcon(int id, float side, float fx, float fy, Icon& out)
{
    side = std::clamp(Quantise(side, IconSizeSteps), 0.5f, Size / 2.0f - 4.0f);
    const float px = std::clamp(Quantise(fx, IconPhaseSteps), 0.0f, 1.0f - 1.0f / IconPhaseSteps);
    const float py = std::clamp(Quantise(fy, IconPhaseSteps), 0.0f, 1.0f - 1.0f / IconPhaseSteps);
    const auto key = (static_cast<std::uint64_t>(id) << 48) |
                     (static_cast<std::uint64_t>(std::lround(side * IconSizeSteps)) << 8) |
                     (static_cast<std::uint64_t>(std::lround(px * IconPhaseSteps)) << 4) |
                     static_cast<std::uint64_t>(std::lround(py * IconPhaseSteps));
    if (const auto found = icons.find(key); found != icons.end())
    {
        out = found->second;
        return Lookup::Found;
    }
    if (std::find(askedBefore.begin(), askedBefore.end(), key) == askedBefore.end())
    {
        asked.push_back(key);
        return Lookup::NotSteady;
    }
    Icon icon;
    // Room for the soft edge and the strokes that touch the icon's square.
    const int half = static_cast<int>(std::ceil(side + 2.0f));
    icon.size = 2 * half + 2;
    icon.centreX = static_cast<float>(half) + px;
    icon.centreY = static_cast<float>(half) + py;
    icon.side = side;
    icon.fresh = true;
    if (!Allocate(icon.size, icon.size, icon.x, icon.y))
    {
        // Asked for again after the texture is reset.
        asked.push_back(key);
        return Lookup::Full;
    }
    out = icon;
    icon.fresh = false;
    icons.emplace(key, icon);
    return Lookup::Found;
}

bool UiShapeAtlas::Allocate(int entryWidth, int entryHeight, int& x, int& y)
{
    const int w = entryWidth + Gap;
    const int h = entryHeight + Gap;
    if (w > Size || h > Size)
    {
        return false;
    }
    if (h > height)
    {
        outgrown = true;
        return false;
    }
    // Shelves come in heights of whole steps, so entries of about one size share one.
    const int step = std::max(8, h / 8);
    const int rounded = (h + step - 1) / step * step;
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves)
    {
        if (shelf.height >= h && shelf.used + w <= Size && (best == nullptr || shelf.height < best->height))
        {
            best = &shelf;
        }
    }
    // A much taller shelf is taken only when no new one fits.
    if (best == nullptr || (best->height > rounded + rounded / 2 && shelfTop + rounded <= height))
    {
        if (shelfTop + rounded > height)
        {
            outgrown = height < Size;
            return false;
        }
        shelves.push_back({shelfTop, rounded, 0});
        shelfTop += rounded;
        best = &shelves.back();
    }
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

void UiShapeAtlas::Reset()
{
    if (outgrown)
    {
        height = Size;
        if (texture != 0)
        {
            // The same texture, so a framebuffer that draws icons into it keeps drawing there;
            // the entries were lost with the old image anyway.
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    outgrown = false;
    shelves.clear();
    shelfTop = 0;
    corners.clear();
    icons.clear();
}

unsigned int UiShapeAtlas::Texture()
{
    if (texture == 0)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Reset();
    }
    return texture;
}

void UiShapeAtlas::Release()
{
    if (texture != 0)
    {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    Reset();
}

} // namespace Lumora
