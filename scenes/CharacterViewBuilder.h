#pragma once

#include "screens/CharacterViewController.h"

namespace Engine
{
class GameObject;
class World;
} // namespace Engine

namespace Lumora
{

class GameContent;

// The character screen under the screen manager's canvas: a top bar with the back button and
// the coin balance, the list of characters across the lower half (each item centred when it
// rests), and the unlock and select buttons below it. The middle stays clear for the turning
// model of the "Character" scene.
class CharacterViewBuilder
{
  public:
    static CharacterViewController* Build(Engine::World& world, Engine::GameObject& canvas, const GameContent& content);

    // The list's measures: one item is centred in the view when the content rests at
    // x = -(ItemSize + ItemSpacing) * its number.
    static constexpr float ItemSize = 240.0f;
    static constexpr float ItemSpacing = 30.0f;
};

} // namespace Lumora
