#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"

#include <functional>
#include <vector>

namespace Engine
{

class UiImage;

// Something to tap. The event system clicks it when the pointer is pressed and released on it;
// tests and the built-in player call Click() directly. A button takes clicks only while it is
// reachable: its object active in the hierarchy, the button enabled and interactable, and no
// canvas group above it non-interactable.
class Button : public Behaviour
{
  public:
    using Listener = std::function<void()>;

    // Tints of the target graphic for the renderer.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // Interactable, and no canvas group above says otherwise.
    bool IsInteractableInHierarchy() const;

    void AddListener(Listener listener);
    void RemoveAllListeners() { listeners.clear(); }
    // Runs the listeners, in the order they were added, if the button is reachable (see above).
    // A listener may destroy the button or add listeners; those join from the next click.
    void Click();
    // Hears every click before the listeners run (the host's trace of buttons pressed).
    static void SetClickObserver(std::function<void(const Button&)> observer);

    // The pointer went down on this button and is still held over it.
    bool IsPressed() const;

    // The image whose look follows the button: the image on the button's object unless set.
    UiImage* TargetGraphic() const;
    void SetTargetGraphic(UiImage* image);
    // The tint for the current state: disabled, pressed or normal.
    Color CurrentTint() const;

  private:
    bool interactable = true;
    std::vector<Listener> listeners;
    Ref<UiImage> targetGraphic;
    bool hasTargetGraphic = false;
};

} // namespace Engine
