#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The "Loading" scene: the pass-through of every scene change. It holds only the loader; the
// loading screen belongs to the long-lived screen manager.
class LoadingSceneBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
