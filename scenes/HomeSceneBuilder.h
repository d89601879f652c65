#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The "Home" scene: the long-lived services and screens (the first copy only), the camera with
// a pastel sky behind it, a round ground below the jump height, and the title ball that the
// scene's manager keeps bouncing on it behind the title screen.
class HomeSceneBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);

    // Where the ball lands and how high it flies, for the camera's framing.
    static constexpr float GroundTop = 0.2f;
    static constexpr float BallRadius = 0.75f;
};

} // namespace Lumora
