/*
 * Creates child objects under a parent and attaches the image, text and button components that
 * make up a screen. Rect and Stretch each create a new object and return its RectTransform; the
 * other helpers add a component to the object that owns a given rectangle, so the rectangle comes
 * first and its graphics after.
 */
#include "scenes/UiFactory.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"

using namespace Engine;

namespace Lumora
{

RectTransform* UiFactory::Rect(World& world, GameObject& parent, const std::string& name, Vector2 anchor,
                               Vector2 position, Vector2 size)
{
    GameObject* object = world.CreateGameObject(name, &parent.GetTransform());
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor);
    // A centred pivot makes position refer to the rectangle's middle. A caller that wants an edge
    // instead sets the pivot again afterwards, as the left progress bar does.
    rect->pivot = Vector2(0.5f, 0.5f);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* UiFactory::Stretch(World& world, GameObject& parent, const std::string& name)
{
    GameObject* object = world.CreateGameObject(name, &parent.GetTransform());
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = Vector2(0.0f, 0.0f);
    rect->anchorMax = Vector2(1.0f, 1.0f);
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size: 0 fills it, and a later -14 leaves a rim of 7 units on each side.
    rect->SetSizeDelta(Vector2(0.0f, 0.0f));
    rect->SetAnchoredPosition(Vector2(0.0f, 0.0f));
    return rect;
}

UiImage* UiFactory::Image(RectTransform& rect, Color color, float cornerRadius)
{
    UiImage* image = rect.GetGameObject().AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

UiText* UiFactory::Text(RectTransform& rect, const std::string& text, float fontSize, Color color, bool bold)
{
    UiText* label = rect.GetGameObject().AddComponent<UiText>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    return label;
}

Button* UiFactory::Button(RectTransform& rect, Color color, float cornerRadius)
{
    UiImage* image = Image(rect, color, cornerRadius);
    // The Engine prefix is needed because inside this class the plain name Button means this
    // function.
    Engine::Button* button = rect.GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

} // namespace Lumora
