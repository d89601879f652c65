#pragma once

namespace Engine
{
class GameObject;
class World;
} // namespace Engine

namespace Lumora
{
class ViewController;

class GameContent;

// The title screen with its settings panel and daily reward panel, under the screen manager's
// canvas.
class HomeViewBuilder
{
  public:
    static ViewController* Build(Engine::World& world, Engine::GameObject& canvas, const GameContent& content);
};

} // namespace Lumora
