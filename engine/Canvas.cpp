/*
 * Converts between window pixels and canvas units, and builds the frame's draw order. The
 * conversions need only a world's screen size, and both directions share one scale and one area,
 * so they undo each other. Canvases list themselves in their world's registry, from which
 * CollectDrawList picks the active roots, sorts them and walks their trees.
 */
#include "engine/Canvas.h"

#include "engine/GameObject.h"
#include "engine/UiElement.h"
#include "engine/World.h"

#include <algorithm>

namespace Engine
{

Canvas::Canvas() : world(&World::Current()) { world->Canvases().Add(this); }

// Uses the world kept at construction, so the canvas leaves the registry it joined even if another
// world is current by now.
Canvas::~Canvas() { world->Canvases().Remove(this); }

float Canvas::ScaleFactor() const { return ScaleFactorFor(GetGameObject().GetWorld()); }

UiRect Canvas::ScreenArea() const { return ScreenAreaFor(GetGameObject().GetWorld()); }

float Canvas::ScaleFactorFor(const World& w)
{
    return std::min(static_cast<float>(w.ScreenWidth()) / ReferenceWidth,
                    static_cast<float>(w.ScreenHeight()) / ReferenceHeight);
}

UiRect Canvas::ScreenAreaFor(const World& w)
{
    const float s = ScaleFactorFor(w);
    const float width = ReferenceWidth * s;
    const float height = ReferenceHeight * s;
    // A 1920 x 1080 window gives s = 0.5625, so the area is 607.5 x 1080 and starts at x = 656.25,
    // y = 0.
    return {(static_cast<float>(w.ScreenWidth()) - width) * 0.5f,
            (static_cast<float>(w.ScreenHeight()) - height) * 0.5f, width, height};
}

Vector2 Canvas::ScreenToCanvas(const World& w, Vector2 screenPoint)
{
    const float s = ScaleFactorFor(w);
    const UiRect area = ScreenAreaFor(w);
    // Not clamped: a point in a side bar comes out below 0 or above 1080. In a 1920 x 1080 window,
    // x = 960 gives 303.75 / 0.5625 = 540.
    return {(screenPoint.x - area.x) / s, (screenPoint.y - area.y) / s};
}

Vector2 Canvas::CanvasToScreen(const World& w, Vector2 canvasPoint)
{
    const float s = ScaleFactorFor(w);
    const UiRect area = ScreenAreaFor(w);
    return {area.x + canvasPoint.x * s, area.y + canvasPoint.y * s};
}

bool Canvas::IsRootCanvas() const
{
    for (const Transform* p = GetTransform().Parent(); p != nullptr; p = p->Parent())
    {
        if (p->GetGameObject().GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

namespace
{

bool HasEnabledElement(const GameObject& object)
{
    for (const auto& c : object.Components())
    {
        if (const auto* element = ComponentType::Cast<UiElement>(c.get()); element != nullptr && element->Enabled())
        {
            return true;
        }
    }
    return false;
}

void CollectTree(GameObject& object, std::vector<GameObject*>& out)
{
    // ActiveSelf is enough, as the walk starts at an object active in the hierarchy and stops at
    // the first inactive one, skipping all below it.
    if (!object.ActiveSelf() || object.IsDestroyed())
    {
        return;
    }
    if (HasEnabledElement(object))
    {
        out.push_back(&object);
    }
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
    {
        CollectTree(t.GetChild(i)->GetGameObject(), out);
    }
}

} // namespace

void Canvas::CollectDrawList(World& w, std::vector<GameObject*>& out)
{
    out.clear();
    // Asked every frame by the pointer and the renderer: the list of roots is kept between calls
    // so a steady screen allocates nothing, and the few canvases are ordered by insertion (stable).
    thread_local std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* canvas : w.Canvases().Items())
    {
        if (canvas->GetGameObject().ActiveInHierarchy() && canvas->IsRootCanvas())
        {
            auto at = roots.end();
            // Strictly greater keeps equal orders in registry order: with 0, 5, 0 the last canvas
            // passes the 5 and stops after the first 0.
            while (at != roots.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder)
            {
                --at;
            }
            roots.insert(at, canvas);
        }
    }
    for (Canvas* canvas : roots)
    {
        CollectTree(canvas->GetGameObject(), out);
    }
}

} // namespace Engine
