#pragma once

#include "engine/Color.h"
#include "engine/Vector2.h"

#include <string>

namespace Engine
{
class Button;
class GameObject;
class RectTransform;
class UiImage;
class UiText;
class World;
} // namespace Engine

namespace Lumora
{

// Small helpers that lay out screens in reference units (1080 x 1920), the way a designer
// would place them in an editor.
class UiFactory
{
  public:
    static Engine::RectTransform* Rect(Engine::World& world, Engine::GameObject& parent, const std::string& name,
                                       Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size);
    // A rectangle that fills its parent.
    static Engine::RectTransform* Stretch(Engine::World& world, Engine::GameObject& parent, const std::string& name);
    static Engine::UiImage* Image(Engine::RectTransform& rect, Engine::Color color, float cornerRadius = 0.0f);
    static Engine::UiText* Text(Engine::RectTransform& rect, const std::string& text, float fontSize,
                                Engine::Color color = Engine::Color::White(), bool bold = false);
    static Engine::Button* Button(Engine::RectTransform& rect, Engine::Color color, float cornerRadius);
};

} // namespace Lumora
