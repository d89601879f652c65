#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Lumora
{

// A texture of the interface's shapes, each drawn once and then sampled: the corners of rounded
// panels (with their soft one-pixel edge) and of their shadows, worked out here texel by texel,
// and the vector icons at the sizes they are shown, which the renderer draws into it.
//
// A corner is the quarter of a rounded box around one corner's centre, in screen pixels: the
// texel at (i, j) holds the signed distance to the outline at (Start + i + 0.5, Start + j + 0.5)
// from that centre along the two edges, which the shader turns into coverage. A distance, unlike
// a coverage, blends between texels without error along the edges, so the edge is as exact as
// one worked out per pixel. Because nothing changes below Low along either axis, one entry
// serves all four corners, the straight edges (sampled at Low across) and the middle, so a panel
// of any size is nine pieces of one small square. Icons are premultiplied RGBA.
//
// Entries are packed in shelves; when the texture is full the caller resets it and asks again.
// The texture starts half as tall as it is wide, which holds what a phone-sized window's screens
// ask for; once that fills up, the reset makes it square, and it stays so.
class UiShapeAtlas
{
  public:
    // The texture's width, and the height it grows to.
    static constexpr int Size = 1024;

    enum class Profile
    {
        // A one pixel soft edge: coverage 0.5 - distance, clamped.
        Edge,
        // A shadow's edge, soft over `reach` pixels either side of the outline.
        Soft,
    };

    struct Corner
    {
        // Texel position of the entry in the texture.
        int x = 0;
        int y = 0;
        // Distances from the corner's centre along an edge: the first texel's start, the
        // distance below which nothing changes, and where the coverage has reached zero.
        float start = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        // The radius and reach it was worked out for, as kept.
        float radius = 0.0f;
        float reach = 0.0f;
    };

    struct Icon
    {
        int x = 0;
        int y = 0;
        // Side of the square entry in texels; the icon's centre lies `centre` texels from its
        // lower left corner on both axes.
        int size = 0;
        float centreX = 0.0f;
        float centreY = 0.0f;
        // The icon's half side in pixels it was drawn at.
        float side = 0.0f;
        // True when the renderer has still to draw it.
        bool fresh = false;
    };

    UiShapeAtlas() = default;
    UiShapeAtlas(const UiShapeAtlas&) = delete;
    UiShapeAtlas& operator=(const UiShapeAtlas&) = delete;

    // The coverage of a rounded box corner at (qx, qy) from its centre (positive outwards).
    static float Coverage(Profile profile, float radius, float reach, float qx, float qy);
    // The corner's texels as one distance byte each, rows from the bottom; `side` texels a row.
    static Corner Rasterise(Profile profile, float radius, float reach, std::vector<std::uint8_t>& distances,
                            int& side);
    // Pixels of distance a byte step stands for: what the texels span is the band where the
    // coverage changes, and a little more.
    static float DistanceStep(Profile profile, float reach);
    // How the shader turns a corner's texel t (0 to 1) into coverage: clamp(t * scale + offset),
    // eased with smoothstep for a soft profile.
    static void CoverageOfTexel(Profile profile, float reach, float& scale, float& offset);

    // The entry of a corner, made and uploaded on first use (the texture must be bound to
    // GL_TEXTURE_2D then). False when the texture is full.
    bool FindCorner(Profile profile, float radius, float reach, Corner& out);
    // The entry of an icon of half side `side` centred at the pixel fraction (fx, fy). A fresh
    // entry is left for the caller to draw.
    enum class Lookup
    {
        Found,
        // Not kept (yet): an icon gets an entry only once it has been asked for at the same size
        // and place two frames running, so one that moves or grows is not drawn into the
        // texture anew every frame. The caller draws it some other way this time.
        NotSteady,
        Full,
    };
    Lookup FindIcon(int id, float side, float fx, float fy, Icon& out);
    // Starts a new frame of FindIcon's bookkeeping.
    void NextFrame();

    // Forgets every entry, so the texture fills up from the start again.
    void Reset();
    // The texture, made on first use; the context it was made in must be current.
    unsigned int Texture();
    // Deletes the texture; the entries go with it.
    void Release();
    int EntryCount() const { return static_cast<int>(corners.size() + icons.size()); }
    int Width() const { return Size; }
    int Height() const { return height; }

  private:
    static float CoverageAt(Profile profile, float reach, float distance);
    bool Allocate(int entryWidth, int entryHeight, int& x, int& y);

    struct Shelf
    {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    unsigned int texture = 0;
    int height = Size / 2;
    // Set when an entry found no room below the top of a texture that can still grow.
    bool outgrown = false;
    std::vector<Shelf> shelves;
    int shelfTop = 0;
    std::unordered_map<std::uint64_t, Corner> corners;
    std::unordered_map<std::uint64_t, Icon> icons;
    // Icons asked for without an entry, this frame and the one before.
    std::vector<std::uint64_t> asked;
    std::vector<std::uint64_t> askedBefore;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> texels;
};

} // namespace Lumora
