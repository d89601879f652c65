#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>

namespace Engine
{

namespace
{

// Where one object of the interface sits on the canvas: its pivot in canvas units, how many
// canvas units one of its own units is, and its rectangle in its own units around the pivot.
struct RectFrame
{
    Vector2 origin;
    Vector2 scale{1.0f, 1.0f};
    UiRect local;
};

// Where the layout of `t` starts: the topmost canvas at or above it, or else the root of its
// tree. Found in one walk up, rather than asking at every level whether a canvas lies above.
const Transform& LayoutRootOf(const Transform& t)
{
    const Transform* root = &t;
    const Transform* topCanvas = nullptr;
    for (const Transform* p = &t; p != nullptr; p = p->Parent())
    {
        root = p;
        if (p->GetGameObject().GetComponent<Canvas>() != nullptr)
        {
            topCanvas = p;
        }
    }
    return topCanvas != nullptr ? *topCanvas : *root;
}

RectFrame FrameFrom(const Transform& t, const Transform& layoutRoot)
{
    // The root canvas, or the root of a tree without one, is the whole reference area.
    if (&t == &layoutRoot)
    {
        RectFrame frame;
        frame.origin = {Canvas::ReferenceWidth * 0.5f, Canvas::ReferenceHeight * 0.5f};
        frame.local = {-Canvas::ReferenceWidth * 0.5f, -Canvas::ReferenceHeight * 0.5f, Canvas::ReferenceWidth,
                       Canvas::ReferenceHeight};
        return frame;
    }
    const RectFrame parent = FrameFrom(*t.Parent(), layoutRoot);

    // An object without a rectangle stretches over its parent's, moved by its local position.
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{0.0f, 0.0f};
    if (const auto* rect = t.GetGameObject().GetComponent<RectTransform>())
    {
        anchorMin = rect->anchorMin;
        anchorMax = rect->anchorMax;
        pivot = rect->pivot;
        sizeDelta = rect->SizeDelta();
    }
    const Vector2 size{(anchorMax.x - anchorMin.x) * parent.local.width + sizeDelta.x,
                       (anchorMax.y - anchorMin.y) * parent.local.height + sizeDelta.y};
    const Vector2 anchorPoint{
        parent.local.x + Mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x) * parent.local.width,
        parent.local.y + Mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y) * parent.local.height};
    const Vector3& position = t.LocalPosition();
    const Vector3& scale = t.LocalScale();

    RectFrame frame;
    frame.origin = {parent.origin.x + parent.scale.x * (anchorPoint.x + position.x),
                    parent.origin.y + parent.scale.y * (anchorPoint.y + position.y)};
    frame.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    frame.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return frame;
}

RectFrame FrameOf(const Transform& t) { return FrameFrom(t, LayoutRootOf(t)); }

UiRect ToCanvas(const RectFrame& frame)
{
    float x0 = frame.origin.x + frame.scale.x * frame.local.x;
    float x1 = frame.origin.x + frame.scale.x * frame.local.XMax();
    float y0 = frame.origin.y + frame.scale.y * frame.local.y;
    float y1 = frame.origin.y + frame.scale.y * frame.local.YMax();
    // A mirrored scale or a negative size still covers the same ground.
    if (x1 < x0)
    {
        std::swap(x0, x1);
    }
    if (y1 < y0)
    {
        std::swap(y0, y1);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector2 RectTransform::AnchoredPosition() const
{
    const Vector3& p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position)
{
    Transform& t = GetTransform();
    t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
}

Vector2 RectTransform::Size() const
{
    const UiRect r = LocalRect();
    return {r.width, r.height};
}

void RectTransform::SetSize(Vector2 size)
{
    const Vector2 now = Size();
    sizeDelta = {sizeDelta.x + size.x - now.x, sizeDelta.y + size.y - now.y};
}

UiRect RectTransform::LocalRect() const { return FrameOf(GetTransform()).local; }

UiRect RectTransform::CanvasRect() const { return ToCanvas(FrameOf(GetTransform())); }

UiRect RectTransform::ScreenRect() const
{
    const World& world = GetGameObject().GetWorld();
    const float s = Canvas::ScaleFactorFor(world);
    const UiRect area = Canvas::ScreenAreaFor(world);
    const UiRect r = CanvasRect();
    return {area.x + r.x * s, area.y + r.y * s, r.width * s, r.height * s};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

Canvas* RectTransform::GetCanvas() const
{
    Canvas* top = nullptr;
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent())
    {
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>())
        {
            top = canvas;
        }
    }
    return top;
}

Vector2 RectTransform::CanvasScaleOf(const Transform& t) { return FrameOf(t).scale; }

} // namespace Engine
