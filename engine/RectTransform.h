#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace Engine
{

class Canvas;

// An axis-aligned rectangle: x, y is the lower left corner (y grows upwards).
struct UiRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two rectangles that share an edge never both take a point on it.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The common part of two rectangles; empty (zero size) when they do not meet.
    static UiRect Intersect(const UiRect& a, const UiRect& b);
};

// The rectangle of a user-interface object, laid out inside its parent's rectangle the way a
// designer pins it: the anchors are fractions of the parent's rectangle, the pivot is the point
// of this rectangle that the anchored position places, and the size is the span between the
// anchors plus the size delta.
//
// The anchored position is kept in the transform's local position (x, y), so slides that move
// the anchored position and code that reads the local position agree. The transform's local
// scale scales the rectangle (and everything below it) about the pivot. Rotation is not used by
// the interface and is ignored here.
//
// Every rectangle lives under a canvas, whose own rectangle is always the full reference area
// (1080 x 1920 units, origin at its lower left). An object outside any canvas is laid out as if
// the root of its tree were one.
class RectTransform : public Component
{
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value) { sizeDelta = value; }

    // Pins the rectangle to one point of the parent (both anchors at `anchor`).
    void SetAnchors(Vector2 anchor) { anchorMin = anchorMax = anchor; }
    // The rectangle's size in its own units (before its scale), from the anchors and the delta.
    Vector2 Size() const;
    // Changes the size delta so that the rectangle has this size with the current anchors.
    void SetSize(Vector2 size);

    // The rectangle in its own units, relative to its pivot.
    UiRect LocalRect() const;
    // In canvas reference units, after every parent's anchoring and scale.
    UiRect CanvasRect() const;
    // In window pixels, origin at the lower left, inside the letterboxed canvas area.
    UiRect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The canvas at the top of this rectangle's tree, which it is drawn with; null outside one.
    Canvas* GetCanvas() const;

    // How many canvas units one local unit of `t` is on each axis: the product of the scales from
    // `t` up to, but not including, its canvas.
    static Vector2 CanvasScaleOf(const Transform& t);

  private:
    Vector2 sizeDelta{100.0f, 100.0f};
};

} // namespace Engine
