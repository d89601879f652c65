#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The long-lived screen manager with its canvas and screens, as every scene carries it. Only
// the first scene builds it; the later ones find it alive and leave it be.
class ViewsBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
