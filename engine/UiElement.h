#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace Engine
{

class RectTransform;

// What images and texts share: a colour, whether the pointer can hit it, and the colour the
// renderer should finally use. Disabling the component hides it and takes it out of the
// pointer's way; the object's other parts stay.
class UiElement : public Behaviour
{
  public:
    Color color = Color::White();
    // Whether the pointer stops at this element. Clicks and drags then go to the nearest
    // button or scroll view at or above it.
    bool raycastTarget = true;

    RectTransform* Rect() const;
    // The colour to draw with: `color`, tinted by a button that uses this element as its
    // graphic, with the alpha of every canvas group above multiplied in.
    Color FinalColor() const;
};

} // namespace Engine
