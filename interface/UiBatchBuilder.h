#pragma once

#include "engine/RectTransform.h"
#include "interface/UiBatch.h"
#include "interface/UiShapeAtlas.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Engine
{
class GameObject;
class UiImage;
class UiText;
class World;
} // namespace Engine

namespace Lumora
{

class FontAtlas;

// Turns the canvases of a world into one frame's interface batch, on the CPU: every image and
// text of the draw list becomes quads in the batch (rounded boxes as nine pieces of corners from
// the shape texture, icons as their entry in it, letters from the font atlas), placed in
// viewport pixels, shrunk under the held button and cut by their scroll view. What the shape
// texture cannot hold (a radial fill, a cut or moving icon) is noted as an analytic draw in its
// place in the order, and an icon the texture does not hold yet as one to draw into it. No GL is
// called here (the shape texture sends new corners to its texture, when it has one); UiRenderer
// draws what was built.
class UiBatchBuilder
{
  public:
    // The analytic programs: the icons with fills, drawn into the shape texture or in place, and
    // rounded boxes with a radial fill.
    enum AnalyticKind
    {
        IconShape,
        FillShape,
        AnalyticKinds,
    };
    // One element drawn by an analytic program, in its place among the batch's draws.
    struct AnalyticDraw
    {
        int group = 0;
        AnalyticKind kind = IconShape;
        Engine::UiRect quad;
        float rect[4] = {};
        float radius = 0.0f;
        float lip = 0.0f;
        int icon = 0;
        float color[4] = {};
        float fill[4] = {};
    };
    // An icon to draw into the shape texture before the frame is drawn.
    struct PendingIcon
    {
        int icon = 0;
        UiShapeAtlas::Icon entry;
    };

    // What a batched draw needs set: its program, the texture it reads and whether it blends.
    enum class DrawKind
    {
        Shape,      // the shape texture, blended
        Text,       // the font atlas, blended
        Flat,       // no texture: a piece of a box whose every pixel reads a coverage of 1
        Opaque,     // the shape texture without blending: the solid inside of an opaque box
        OpaqueFlat, // the same without a texture
        LargeText,  // the font atlas at its full size only, blended: letters it never shrinks
    };
    // A batch key: the clip and the kind of draw, or (below zero) an analytic draw on its own.
    static int Key(int clip, DrawKind kind) { return clip * DrawKinds + static_cast<int>(kind); }
    static int AnalyticKey(int clip) { return -1 - clip; }
    static int ClipOfKey(int key) { return key < 0 ? -1 - key : key / DrawKinds; }
    static DrawKind KindOfKey(int key) { return static_cast<DrawKind>(key % DrawKinds); }

    UiBatchBuilder(const FontAtlas& fonts, UiShapeAtlas& shapes, UiBatch& batch);
    UiBatchBuilder(const UiBatchBuilder&) = delete;
    UiBatchBuilder& operator=(const UiBatchBuilder&) = delete;

    // Starts a frame of `world` drawn into the viewport at (vpX, vpY), vpW x vpH framebuffer
    // pixels: finds its draw list and the held button. False when there is nothing to draw.
    bool BeginFrame(Engine::World& world, int vpX, int vpY, int vpW, int vpH);
    // Whether still icons go into the shape texture (else each is an analytic draw in place).
    void SetIconsIntoTexture(bool on) { iconsIntoTexture = on; }
    // Whether pieces of boxes that read a full coverage everywhere become Flat draws and large
    // letters LargeText ones (else every piece reads the texture and every letter is Text).
    void SetExactShortcuts(bool on) { exactShortcuts = on; }
    // Puts every element of the draw list into the batch; false when the shape texture filled
    // up on the way (the caller resets it and collects again, with `lastTry` then).
    bool Collect(bool lastTry);
    void EndFrame();

    // This frame's scissor boxes in framebuffer pixels (x, y, width, height); the first is none.
    const std::vector<std::array<int, 4>>& Clips() const { return clips; }
    const std::vector<AnalyticDraw>& AnalyticDraws() const { return analyticDraws; }
    // The renderer empties it once it has drawn them.
    std::vector<PendingIcon>& PendingIcons() { return pendingIcons; }

    // The lit ball's highlight is brighter than white before its tint darkens it, so it is kept
    // at half strength in the shape texture and doubled again when drawn.
    static float IconInkScale(int icon);

  private:
    static constexpr int DrawKinds = 6;

    // Where one element lands in the viewport and how the held button's shrink applies to it.
    struct Placement
    {
        Engine::UiRect rect;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    Engine::UiRect ToViewport(const Engine::UiRect& screenRect) const;
    Placement Place(const Engine::GameObject& object, const Engine::UiRect& screenRect) const;
    // The clip of `object` as an index into this frame's scissor boxes (0 for none), or -1 when
    // nothing of it shows.
    int ClipOf(const Engine::GameObject& object);
    // The scissor box (framebuffer pixels) as an index into this frame's boxes, added if new.
    int ClipIndex(const std::array<int, 4>& box);
    // The viewport pixels x0, y0, x1, y1 cut by the clip `clip` as an index (0 for the viewport's
    // whole), or -1 when nothing of them is left.
    int ClipWithin(int clip, const std::array<int, 4>& pixels);
    bool AddImage(const Engine::UiImage& image, const Placement& placement, int clip);
    void AddText(const Engine::UiText& text, const Placement& placement, int clip);
    // A rounded box: its rectangle's centre and half size, corner radius, colour and the rest of
    // what UiImage draws (see BoxLook).
    struct BoxLook;
    // The solid middle of an opaque box is drawn apart from the rest (its edges and corners);
    // `middle` says which of the two to add.
    bool AddBox(const BoxLook& look, int clip, bool middle);

    const FontAtlas& fonts;
    UiShapeAtlas& shapeAtlas;
    UiBatch& batch;
    bool iconsIntoTexture = true;
    bool exactShortcuts = true;

    // This frame's mapping from the world's screen to the viewport.
    int viewX = 0;
    int viewY = 0;
    float toViewX = 1.0f;
    float toViewY = 1.0f;
    float canvasScale = 1.0f;
    const Engine::GameObject* pressed = nullptr;
    Engine::UiRect pressedRect;

    // Kept between frames so a steady screen allocates nothing.
    std::vector<Engine::GameObject*> drawList;
    std::vector<std::array<int, 4>> clips;
    std::vector<AnalyticDraw> analyticDraws;
    std::vector<PendingIcon> pendingIcons;
    std::vector<UiVertex> glyphQuads;
    // One box's pieces: how each is drawn (see AddBox).
    struct Piece
    {
        UiVertex corners[4];
        // Every pixel of it reads a full coverage: drawn without the texture.
        bool flat = false;
        // Else, the pixels inside `inner` do (x0, y0, x1, y1 in whole viewport pixels, within
        // `outer`, which holds all of the piece's): the piece is drawn twice over, cut by the
        // scissor to the inside without the texture and to the rest around it with it.
        bool split = false;
        std::array<int, 4> inner{};
        std::array<int, 4> outer{};
        // Its colour's alpha is 1 at every corner.
        bool opaque = false;
    };
    std::vector<Piece> pieces;
    std::u32string letters;
};

} // namespace Lumora
