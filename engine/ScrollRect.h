#pragma once

#include "engine/Behaviour.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

#include <functional>
#include <vector>

namespace Engine
{

class GameObject;

// What a drag listener is told. Positions are window pixels, origin at the lower left.
struct PointerEventData
{
    Vector2 position;
    Vector2 pressPosition;
    // Movement since the last drag event.
    Vector2 delta;
};

// A view that the player drags to move its content. The content follows the finger while the
// drag lasts; afterwards it keeps gliding (inertia) and, when dragged past its ends, springs
// back (elastic) or is held at them (clamped). Unrestricted content goes wherever it is dragged.
//
// The viewport (the scroll view's own rectangle unless set) is the window onto the content;
// with clipToViewport the parts of the content outside it are neither drawn nor hit.
class ScrollRect : public Behaviour
{
  public:
    enum class MovementType
    {
        Unrestricted,
        Elastic,
        Clamped,
    };
    using DragListener = std::function<void(const PointerEventData&)>;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back inside the view.
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of its speed gliding content keeps after one second.
    float decelerationRate = 0.135f;
    bool clipToViewport = true;

    RectTransform* Content() const { return content.Get(); }
    void SetContent(RectTransform* rect) { content = Component::RefTo(rect); }
    // The scroll view's own rectangle unless another is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* rect) { viewport = Component::RefTo(rect); }

    // (0, 0) shows the content's lower left end, (1, 1) its upper right end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);

    // Speed of the content (anchored units per second), and its direction.
    float Velocity() const;
    Vector2 VelocityVector() const { return velocity; }
    void StopMovement() { velocity = {}; }

    bool IsDragging() const { return dragging; }

    void AddBeginDragListener(DragListener listener);
    void AddDragListener(DragListener listener);
    void AddEndDragListener(DragListener listener);
    void RemoveAllListeners();

    // Called by the event system.
    void OnBeginDrag(const PointerEventData& data);
    void OnDrag(const PointerEventData& data);
    void OnEndDrag(const PointerEventData& data);

    // The part of the window that the scroll views above `object` leave visible; false when no
    // clipping scroll view is above it.
    static bool ClipScreenRect(const GameObject& object, UiRect& out);

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    // How far (in the content parent's units) the content must move to be back in bounds if it
    // were moved by `delta` first.
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    static void Notify(const std::vector<DragListener>& listeners, const PointerEventData& data);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    Vector2 velocity;
    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    Vector2 previousPosition;
    bool hasPreviousPosition = false;
    std::vector<DragListener> beginDragListeners;
    std::vector<DragListener> dragListeners;
    std::vector<DragListener> endDragListeners;
};

} // namespace Engine
