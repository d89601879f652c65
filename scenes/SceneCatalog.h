#pragma once

#include <memory>

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// Registers the game's scenes with a world: "Ingame" (one level) and, as they are built, the
// title, loading and character scenes.
class SceneCatalog
{
  public:
    static void Register(Engine::World& world, std::shared_ptr<const GameContent> content);
};

} // namespace Lumora
