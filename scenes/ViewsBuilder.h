#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The long-lived screen manager with its canvas and screens, as every scene carries it. Only
// the first copy survives.
class ViewsBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
