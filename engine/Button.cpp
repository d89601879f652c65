/*
 * Decides whether a click counts and which tint the button shows. A click must pass the
 * reachability check, then goes to the observer and last to a copy of the listeners. The pressed
 * state is not stored here: it is asked of the world's event system each time.
 */
#include "engine/Button.h"

#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/UiImage.h"
#include "engine/World.h"

namespace Engine
{

bool Button::IsInteractableInHierarchy() const
{
    return interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Button::AddListener(Listener listener)
{
    // An empty function is dropped here, because calling one in Click would throw.
    if (listener)
    {
        listeners.push_back(std::move(listener));
    }
}

namespace
{
std::function<void(const Button&)>& ClickObserver()
{
    // One observer per thread: setting it again replaces the last, and an empty function turns it
    // off.
    thread_local std::function<void(const Button&)> observer;
    return observer;
}
} // namespace

void Button::SetClickObserver(std::function<void(const Button&)> observer) { ClickObserver() = std::move(observer); }

void Button::Click()
{
    if (!IsActiveAndEnabled() || !IsInteractableInHierarchy())
    {
        return;
    }
    if (ClickObserver())
    {
        ClickObserver()(*this);
    }
    // The listeners may destroy this button; run from a copy and touch nothing of ours after.
    const std::vector<Listener> snapshot = listeners;
    for (const Listener& listener : snapshot)
    {
        listener();
    }
}

bool Button::IsPressed() const { return GetGameObject().GetWorld().Events().CurrentPressed() == &GetGameObject(); }

UiImage* Button::TargetGraphic() const
{
    // The flag decides, not the reference: once an image is set, the object's own image is no
    // fallback until null is passed.
    return hasTargetGraphic ? targetGraphic.Get() : GetGameObject().GetComponent<UiImage>();
}

void Button::SetTargetGraphic(UiImage* image)
{
    targetGraphic = Component::RefTo(image);
    hasTargetGraphic = image != nullptr;
}

Color Button::CurrentTint() const
{
    if (!IsInteractableInHierarchy())
    {
        return disabledColor;
    }
    return IsPressed() ? pressedColor : normalColor;
}

} // namespace Engine
