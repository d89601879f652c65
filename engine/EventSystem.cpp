/*
 * Turns the pointer's state into button clicks and scroll drags. A press remembers the button and
 * the scroll area under it, holding may turn that press into a drag, and the release either ends
 * the drag or clicks. Raycast finds the topmost object hit, and ButtonAt and ScrollAt climb from
 * it to whatever handles it. Targets are kept as references between calls, so one destroyed
 * meanwhile reads as null.
 */
#include "engine/EventSystem.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiElement.h"
#include "engine/World.h"

#include <cmath>

namespace Engine
{

EventSystem::EventSystem(World& owner) : world(&owner) {}

EventSystem& EventSystem::Current() { return World::Current().Events(); }

namespace
{

bool IsRaycastTarget(const GameObject& object)
{
    for (const auto& c : object.Components())
    {
        const auto* element = ComponentType::Cast<UiElement>(c.get());
        if (element != nullptr && element->raycastTarget && element->Enabled())
        {
            return true;
        }
    }
    return false;
}

} // namespace

GameObject* EventSystem::Raycast(Vector2 screenPoint)
{
    Canvas::CollectDrawList(*world, drawList);
    // The draw list runs back to front, so walking it in reverse meets the topmost object first.
    // An object that fails a test below is passed over and the search goes on behind it.
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it)
    {
        GameObject& object = **it;
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (rect == nullptr || !IsRaycastTarget(object) || !rect->ContainsScreenPoint(screenPoint))
        {
            continue;
        }
        if (!CanvasGroup::AllowsRaycasts(object))
        {
            continue;
        }
        UiRect clip;
        // Parts of an object outside its clip rectangle cannot be hit, even though its own
        // rectangle contains the point.
        if (ScrollRect::ClipScreenRect(object, clip) && !clip.Contains(screenPoint))
        {
            continue;
        }
        return &object;
    }
    return nullptr;
}

// Climbing from the hit object lets a press on a button's label count for the button. An inactive
// or disabled button does not end the climb, so an active one further up can still be found.
Button* EventSystem::ButtonAt(GameObject* hit)
{
    for (Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr; t = t->Parent())
    {
        Button* button = t->GetGameObject().GetComponent<Button>();
        if (button != nullptr && button->IsActiveAndEnabled())
        {
            return button;
        }
    }
    return nullptr;
}

ScrollRect* EventSystem::ScrollAt(GameObject* hit)
{
    for (Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr; t = t->Parent())
    {
        ScrollRect* scroll = t->GetGameObject().GetComponent<ScrollRect>();
        if (scroll != nullptr && scroll->IsActiveAndEnabled())
        {
            return scroll;
        }
    }
    return nullptr;
}

GameObject* EventSystem::CurrentPressed() const
{
    Button* button = pressedButton.Get();
    // Null while the held pointer is off the button; the press itself is kept, so sliding back
    // restores it.
    return button != nullptr && pressedOver ? &button->GetGameObject() : nullptr;
}

void EventSystem::Reset()
{
    pressedButton.Reset();
    pressedOver = false;
    dragCandidate.Reset();
    dragging.Reset();
}

bool EventSystem::IsPointerOverUi()
{
    const InputState& input = world->GetInput();
    return Raycast({input.Position().x, input.Position().y}) != nullptr;
}

void EventSystem::Process()
{
    // The pointer meets the interface only where a press, a held press over a button or a
    // release needs to know what it is over; most frames of play need neither, and each meeting
    // is worked out before anything of the frame has changed, as one at the top would be.
    const InputState& input = world->GetInput();
    const Vector2 position{input.Position().x, input.Position().y};

    if (input.PressedThisFrame())
    {
        GameObject* hit = Raycast(position);
        // Drops whatever an earlier press left behind before the new targets are stored.
        Reset();
        pressPosition = position;
        lastPosition = position;
        Button* button = ButtonAt(hit);
        pressedButton = Component::RefTo(button);
        pressedOver = button != nullptr;
        // Button and scroll area are remembered side by side, as a press on a button inside a list
        // may become either a click or a drag.
        dragCandidate = Component::RefTo(ScrollAt(hit));
        return;
    }

    if (input.Held())
    {
        Button* button = pressedButton.Get();
        // Compares the buttons rather than the objects hit, so moving from a button's label to its
        // background still counts as over it.
        pressedOver = button != nullptr && ButtonAt(Raycast(position)) == button;

        ScrollRect* candidate = dragCandidate.Get();
        if (dragging.Get() == nullptr && candidate != nullptr && candidate->IsActiveAndEnabled())
        {
            const float dx = position.x - pressPosition.x;
            const float dy = position.y - pressPosition.y;
            // Measured in a straight line from the press point: moves of 3 and 4 make a distance
            // of 5, which must exceed the threshold, not just equal it.
            if (std::sqrt(dx * dx + dy * dy) > dragThreshold)
            {
                // The drag takes the press over: the button under the finger is not clicked.
                pressedButton.Reset();
                pressedOver = false;
                dragging = dragCandidate;
                // The first step covers the whole way from the press point, so the distance spent
                // reaching the threshold is not lost.
                const PointerEventData data{position, pressPosition, position - pressPosition};
                lastPosition = position;
                candidate->OnBeginDrag(data);
                // Read again, since OnBeginDrag may have led to the scroll area's destruction or
                // to a reset.
                if (ScrollRect* scroll = dragging.Get())
                {
                    scroll->OnDrag(data);
                }
                return;
            }
        }
        ScrollRect* scroll = dragging.Get();
        if (scroll != nullptr && position != lastPosition)
        {
            const PointerEventData data{position, pressPosition, position - lastPosition};
            // Stored before the call, so the next step is measured from here.
            lastPosition = position;
            scroll->OnDrag(data);
        }
        return;
    }

    if (input.ReleasedThisFrame())
    {
        ScrollRect* scroll = dragging.Get();
        Button* button = pressedButton.Get();
        // Worked out before Reset empties the references. A click needs the release over the same
        // button and no drag under way.
        const bool click = scroll == nullptr && button != nullptr && ButtonAt(Raycast(position)) == button;
        const PointerEventData data{position, pressPosition, position - lastPosition};
        const Ref<ScrollRect> ending = dragging;
        // Clear first: a listener may start a new scene, destroy these objects or press again.
        Reset();
        if (scroll != nullptr)
        {
            // The finger's last move still counts before the drag ends.
            if (position != lastPosition)
            {
                scroll->OnDrag(data);
            }
            // The copy outlives Reset and reads as null if OnDrag destroyed the scroll area.
            if (ScrollRect* still = ending.Get())
            {
                still->OnEndDrag(data);
            }
        }
        else if (click)
        {
            button->Click();
        }
        return;
    }
    // With no press, hold or release this frame, a press that ended without a reported release is
    // forgotten and clicks nothing.
    Reset();
}

} // namespace Engine
