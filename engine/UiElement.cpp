/*
 * Finds an element's rectangle and works out its drawing colour afresh on each call, leaving the
 * stored `color` untouched.
 */
#include "engine/UiElement.h"

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"

namespace Engine
{

RectTransform* UiElement::Rect() const { return GetGameObject().GetComponent<RectTransform>(); }

Color UiElement::FinalColor() const
{
    Color c = color;
    const Button* button = GetGameObject().GetComponent<Button>();
    // The tint applies only when the enabled button on this same object names this element as its
    // target graphic.
    if (button != nullptr && button->Enabled() && static_cast<const UiElement*>(button->TargetGraphic()) == this)
    {
        const Color tint = button->CurrentTint();
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
    c.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return c;
}

} // namespace Engine
