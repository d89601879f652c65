#pragma once

#include "engine/Ref.h"
#include "engine/Vector2.h"

#include <vector>

namespace Engine
{

class Button;
class GameObject;
class ScrollRect;
class World;

// Routes the pointer to the user interface once a frame, right after the input is sampled, so
// button listeners run before any Update of that frame.
//
// The pointer meets the topmost raycast target under it: the last one in drawing order (canvas
// sortingOrder, then depth first in sibling order) whose object is active in the hierarchy,
// whose element is enabled, whose canvas groups let the pointer through and whose scroll view
// (if any) shows it. Then:
// - a press and a release that both meet the same button click it, if it is interactable;
//   pressing on one button and releasing on another clicks neither;
// - a press on a scroll view, or on anything inside one (buttons included), that moves more than
//   dragThreshold pixels becomes a drag of that scroll view and the button is not clicked.
class EventSystem
{
  public:
    explicit EventSystem(World& owner);

    static EventSystem& Current();

    // Window pixels the pointer must move while held before a press becomes a drag.
    float dragThreshold = 10.0f;

    // Frame step 1, after input sampling.
    void Process();

    // The topmost raycast target under a window point, or null.
    GameObject* Raycast(Vector2 screenPoint);

    // The button object that the pointer went down on, while the pointer is still held over it
    // and no drag has taken over (for the pressed look); null otherwise.
    GameObject* CurrentPressed() const;
    // The pointer is over an element of the interface as it is now.
    bool IsPointerOverUi();
    bool IsDragging() const { return dragging.Get() != nullptr; }

  private:
    static Button* ButtonAt(GameObject* hit);
    static ScrollRect* ScrollAt(GameObject* hit);
    void Reset();

    World* world;
    std::vector<GameObject*> drawList;
    Vector2 pressPosition;
    Vector2 lastPosition;
    Ref<Button> pressedButton;
    bool pressedOver = false;
    Ref<ScrollRect> dragCandidate;
    Ref<ScrollRect> dragging;
};

} // namespace Engine
