#pragma once

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"

#include <vector>

namespace Engine
{

class World;

// The root of a user interface. Its area is the reference resolution of 1080 x 1920 units,
// shown as large as it fits in the window and centred, so the 9:16 picture keeps its shape and
// a window of another shape gets bars on two sides. Canvas units have their origin at the lower
// left, as window pixels do.
//
// Canvases are drawn in increasing sortingOrder (equal orders in creation order), and inside a
// canvas its objects depth first in sibling order, so a later sibling is drawn over an earlier
// one. A canvas under another canvas is only a rectangle of its parent and is drawn in its place.
class Canvas : public Component
{
  public:
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;
    // The strip along the bottom of the canvas that a banner ad covers once it has loaded.
    // Screens keep their buttons above it, so a banner never hides something to tap.
    static constexpr float BannerBandHeight = 150.0f;

    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;

    // Window pixels per canvas unit: min(width / 1080, height / 1920).
    float ScaleFactor() const;
    // The part of the window the canvas covers, in pixels.
    UiRect ScreenArea() const;

    static float ScaleFactorFor(const World& world);
    static UiRect ScreenAreaFor(const World& world);
    static Vector2 ScreenToCanvas(const World& world, Vector2 screenPoint);
    static Vector2 CanvasToScreen(const World& world, Vector2 canvasPoint);

    // True when no canvas sits above this one.
    bool IsRootCanvas() const;

    // Every object to draw this frame, back to front: objects active in the hierarchy that carry
    // an enabled image or text, in canvas sortingOrder and then depth first in sibling order.
    static void CollectDrawList(World& world, std::vector<GameObject*>& out);

  private:
    World* world;
};

} // namespace Engine
