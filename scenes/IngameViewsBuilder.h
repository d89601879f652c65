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

// The revive and end-of-level sub-screens of the in-game screen.
class IngameViewsBuilder
{
  public:
    struct SubScreens
    {
        ViewController* revive = nullptr;
        ViewController* endGame = nullptr;
    };
    static SubScreens Build(Engine::World& world, Engine::GameObject& ingameScreen, const GameContent& content);
};

} // namespace Lumora
