#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The long-lived service registry with its services, as every scene carries it. Only the first
// scene builds it; the later ones find it alive and leave it be.
class ServicesBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
