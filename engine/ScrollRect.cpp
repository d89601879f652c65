/*
 * Drives a draggable view: the drag events place the content, and Update moves it once the drag is
 * over. Canvas rectangles of view and content are compared in CalculateOffset, whose result is the
 * correction that dragging, springing back and clamping share. Positions and velocity are kept in
 * the content parent's units, so canvas distances are divided by the parent's scale before use.
 * While a drag lasts, Update only measures velocity, and after OnEndDrag it spends that velocity
 * on the glide or the spring. OnBeginDrag must come first, because OnDrag and OnEndDrag do nothing
 * without it.
 */
#include "engine/ScrollRect.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <cmath>

namespace Engine
{

namespace
{

float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A parent scaled to zero on an axis gives no movement there, rather than an infinite position.
float SafeDivide(float value, float by) { return by != 0.0f ? value / by : 0.0f; }

// How far content pulled past its end actually goes: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f)
    {
        return 0.0f;
    }
    // Keeps the sign of the pull and stays below viewSize however far the pull goes. With a view
    // of 400, a pull of 100 gives about 48.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// Content shorter than the view counts as long as the view, so it rests where its pivot says.
UiRect ContentBoundsIn(const RectTransform& content, const UiRect& view)
{
    UiRect c = content.CanvasRect();
    if (c.width < view.width)
    {
        // Shifts the centre so that widening leaves the pivot's side in place. A content of 0 to
        // 60 in a view 100 wide becomes 0 to 100 with pivot 0, and -40 to 60 with pivot 1.
        const float centre = c.x + c.width * 0.5f - (view.width - c.width) * (content.pivot.x - 0.5f);
        c.x = centre - view.width * 0.5f;
        c.width = view.width;
    }
    if (c.height < view.height)
    {
        const float centre = c.y + c.height * 0.5f - (view.height - c.height) * (content.pivot.y - 0.5f);
        c.y = centre - view.height * 0.5f;
        c.height = view.height;
    }
    return c;
}

Vector2 ParentScale(const RectTransform& content)
{
    const Transform* parent = content.GetTransform().Parent();
    return parent != nullptr ? RectTransform::CanvasScaleOf(*parent) : Vector2{1.0f, 1.0f};
}

} // namespace

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* set = viewport.Get())
    {
        return set;
    }
    return GetGameObject().GetComponent<RectTransform>();
}

Vector2 ScrollRect::ContentPosition() const
{
    const RectTransform* c = content.Get();
    return c != nullptr ? c->AnchoredPosition() : Vector2{};
}

void ScrollRect::SetContentPosition(Vector2 position)
{
    RectTransform* c = content.Get();
    if (c == nullptr)
    {
        return;
    }
    const Vector2 now = c->AnchoredPosition();
    // A locked axis keeps its present value, so callers may pass a full position without checking
    // the flags.
    c->SetAnchoredPosition({horizontal ? position.x : now.x, vertical ? position.y : now.y});
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    const RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (movementType == MovementType::Unrestricted || c == nullptr || v == nullptr)
    {
        return {};
    }
    const Vector2 scale = ParentScale(*c);
    const UiRect view = v->CanvasRect();
    UiRect bounds = ContentBoundsIn(*c, view);
    // The rectangles are in canvas units while delta is in the parent's, hence the scale here and
    // the division on return.
    bounds.x += delta.x * scale.x;
    bounds.y += delta.y * scale.y;

    Vector2 offset;
    if (horizontal)
    {
        // Negative when a gap shows at the low end, as maxOffset is positive for a gap at the high
        // end. A view of 0 to 100 with content at 20 to 220 gives -20. The bounds are never
        // narrower than the view, so both gaps cannot be open together; the small tolerance
        // ignores rounding.
        const float minOffset = view.x - bounds.x;
        const float maxOffset = view.XMax() - bounds.XMax();
        if (minOffset < -0.001f)
        {
            offset.x = minOffset;
        }
        else if (maxOffset > 0.001f)
        {
            offset.x = maxOffset;
        }
    }
    if (vertical)
    {
        const float minOffset = view.y - bounds.y;
        const float maxOffset = view.YMax() - bounds.YMax();
        if (minOffset < -0.001f)
        {
            offset.y = minOffset;
        }
        else if (maxOffset > 0.001f)
        {
            offset.y = maxOffset;
        }
    }
    return {SafeDivide(offset.x, scale.x), SafeDivide(offset.y, scale.y)};
}

Vector2 ScrollRect::NormalizedPosition() const
{
    const RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (c == nullptr || v == nullptr)
    {
        return {};
    }
    const UiRect view = v->CanvasRect();
    const UiRect bounds = ContentBoundsIn(*c, view);
    auto along = [](float viewMin, float contentMin, float hidden)
    {
        if (hidden <= 0.0f)
        {
            // With nothing hidden there is no length to divide by, so the answer is one end or the
            // other.
            return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
        }
        // With a view of 0 to 100 and content from -50 to 250, 200 is hidden and the result is 50
        // / 200 = 0.25.
        return (viewMin - contentMin) / hidden;
    };
    return {along(view.x, bounds.x, bounds.width - view.width), along(view.y, bounds.y, bounds.height - view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position)
{
    RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (c == nullptr || v == nullptr)
    {
        return;
    }
    const Vector2 scale = ParentScale(*c);
    const UiRect view = v->CanvasRect();
    const UiRect bounds = ContentBoundsIn(*c, view);
    // NormalizedPosition solved for the content's low edge, less where that edge is now. The
    // position is not limited to 0..1, and both axes move whatever the horizontal and vertical
    // flags say.
    const float offsetX = view.x - position.x * (bounds.width - view.width) - bounds.x;
    const float offsetY = view.y - position.y * (bounds.height - view.height) - bounds.y;
    const Vector2 now = c->AnchoredPosition();
    c->SetAnchoredPosition({now.x + SafeDivide(offsetX, scale.x), now.y + SafeDivide(offsetY, scale.y)});
}

float ScrollRect::Velocity() const { return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y); }

void ScrollRect::AddBeginDragListener(DragListener listener)
{
    // Calling an empty std::function throws, so empty ones are never stored.
    if (listener)
    {
        beginDragListeners.push_back(std::move(listener));
    }
}

void ScrollRect::AddDragListener(DragListener listener)
{
    if (listener)
    {
        dragListeners.push_back(std::move(listener));
    }
}

void ScrollRect::AddEndDragListener(DragListener listener)
{
    if (listener)
    {
        endDragListeners.push_back(std::move(listener));
    }
}

void ScrollRect::RemoveAllListeners()
{
    beginDragListeners.clear();
    dragListeners.clear();
    endDragListeners.clear();
}

void ScrollRect::Notify(const std::vector<DragListener>& listeners, const PointerEventData& data)
{
    // A listener may destroy the scroll view; run from a copy.
    const std::vector<DragListener> snapshot = listeners;
    for (const DragListener& listener : snapshot)
    {
        listener(data);
    }
}

void ScrollRect::OnBeginDrag(const PointerEventData& data)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    dragging = true;
    // Catching gliding content stops it; Update then builds the velocity afresh from the drag.
    velocity = {};
    // The content follows the finger from where it went down, so the drag threshold is not lost.
    pointerStart = Canvas::ScreenToCanvas(GetGameObject().GetWorld(), data.pressPosition);
    contentStart = ContentPosition();
    // Comes last because a listener may destroy this object; no member may be touched after it.
    Notify(beginDragListeners, data);
}

void ScrollRect::OnDrag(const PointerEventData& data)
{
    // Disabling the view in mid-drag clears the flag, so the rest of that drag is ignored until a
    // new one begins.
    if (!dragging || !IsActiveAndEnabled())
    {
        return;
    }
    if (const RectTransform* c = content.Get())
    {
        const Vector2 scale = ParentScale(*c);
        const Vector2 pointer = Canvas::ScreenToCanvas(GetGameObject().GetWorld(), data.position);
        // Measured from the start of the drag rather than added up per event, so rounding and
        // rubber-banding do not accumulate.
        Vector2 position = contentStart + Vector2{SafeDivide(pointer.x - pointerStart.x, scale.x),
                                                  SafeDivide(pointer.y - pointerStart.y, scale.y)};
        // CalculateOffset works from where the content is now, so it is given the difference and
        // not the target itself.
        const Vector2 offset = CalculateOffset(position - ContentPosition());
        position = position + offset;
        if (movementType == MovementType::Elastic)
        {
            const UiRect view = Viewport()->CanvasRect();
            if (offset.x != 0.0f)
            {
                // The offset has already brought the content back to its end; this lets part of
                // the pull through again. An offset of -100 in a view of 400 leaves it about 48
                // past the end.
                position.x -= RubberDelta(offset.x, SafeDivide(view.width, scale.x));
            }
            if (offset.y != 0.0f)
            {
                position.y -= RubberDelta(offset.y, SafeDivide(view.height, scale.y));
            }
        }
        SetContentPosition(position);
    }
    Notify(dragListeners, data);
}

void ScrollRect::OnEndDrag(const PointerEventData& data)
{
    if (!dragging)
    {
        return;
    }
    dragging = false;
    Notify(endDragListeners, data);
}

void ScrollRect::OnDisable()
{
    dragging = false;
    velocity = {};
    // Otherwise the first drag after enabling could count a move made while disabled as one
    // frame's speed.
    hasPreviousPosition = false;
}

void ScrollRect::Update()
{
    if (content.Get() == nullptr)
    {
        return;
    }
    // The interface moves in real time, so a paused game still scrolls.
    const float dt = GetGameObject().GetWorld().GetTime().UnscaledDeltaTime();
    // The velocity measurement below divides by dt.
    if (dt <= 0.0f)
    {
        return;
    }
    const Vector2 offset = CalculateOffset({});
    if (!dragging && (offset != Vector2{} || velocity != Vector2{}))
    {
        Vector2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            const bool enabledAxis = axis == 0 ? horizontal : vertical;
            float& speed = Axis(velocity, axis);
            if (!enabledAxis)
            {
                speed = 0.0f;
            }
            else if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.0f)
            {
                float& p = Axis(position, axis);
                // The speed left from the drag feeds into the spring, so flung content does not
                // change speed abruptly at its end.
                p = Mathf::SmoothDamp(p, p + Axis(offset, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1.0f)
                {
                    speed = 0.0f;
                }
            }
            else if (inertia)
            {
                // Raising to dt makes the slowdown independent of frame rate: at 0.135, two half
                // seconds each keep about 0.367, together 0.135.
                speed *= std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1.0f)
                {
                    // Decay alone never reaches zero; below one unit per second the content counts
                    // as at rest.
                    speed = 0.0f;
                }
                Axis(position, axis) += speed * dt;
            }
            else
            {
                speed = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped)
        {
            // The glide may have carried the content past its end within this step, so the new
            // position is corrected before it is applied.
            position = position + CalculateOffset(position - ContentPosition());
        }
        SetContentPosition(position);
    }
    if (dragging && inertia && hasPreviousPosition)
    {
        const Vector2 now = ContentPosition();
        const Vector2 measured = (now - previousPosition) * (1.0f / dt);
        // Blends in the latest speed, so one jerky frame does not decide the fling. At dt 0.02 a
        // fifth is taken: from 0 towards 500 gives 100.
        velocity = Vector2::Lerp(velocity, measured, dt * 10.0f);
    }
    // Recorded without a drag too, so the first measurement of a drag spans a single frame.
    previousPosition = ContentPosition();
    hasPreviousPosition = true;
}

// Walks up through all ancestors, so nested views narrow one another. `out` is written only when
// the result is true.
bool ScrollRect::ClipScreenRect(const GameObject& object, UiRect& out)
{
    bool clipped = false;
    for (const Transform* t = object.GetTransform().Parent(); t != nullptr; t = t->Parent())
    {
        const ScrollRect* scroll = t->GetGameObject().GetComponent<ScrollRect>();
        if (scroll == nullptr || !scroll->clipToViewport || !scroll->Enabled())
        {
            continue;
        }
        const RectTransform* view = scroll->Viewport();
        // The viewport is not clipped by itself, nor are objects beside it under the same scroll
        // view.
        if (view == nullptr || &view->GetGameObject() == &object ||
            !object.GetTransform().IsChildOf(&view->GetTransform()))
        {
            continue;
        }
        const UiRect r = view->ScreenRect();
        out = clipped ? UiRect::Intersect(out, r) : r;
        clipped = true;
    }
    return clipped;
}

} // namespace Engine
