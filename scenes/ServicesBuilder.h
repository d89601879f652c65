#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The long-lived service registry with its services, as every scene carries it. Only the first
// copy survives; later ones remove themselves with their services.
class ServicesBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
