#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The "Ingame" scene: the level manager with its table, the ball, the camera with the recycler
// box riding below it, the background, the pool with a platform template for every shape and
// size, the coin, the three effects and the completion effects.
class IngameSceneBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
