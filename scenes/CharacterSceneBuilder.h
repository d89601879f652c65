#pragma once

namespace Engine
{
class World;
}

namespace Lumora
{

class GameContent;

// The "Character" scene: the character manager at the world origin, where it clones the
// characters and turns the one shown; a camera a little above and in front of it, so the model
// sits in the clear middle of the character screen; a soft gradient behind it and a pale
// pedestal under it.
class CharacterSceneBuilder
{
  public:
    static void Build(Engine::World& world, const GameContent& content);
};

} // namespace Lumora
