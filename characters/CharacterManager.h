#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace Lumora
{

class CharacterController;

// Runs the "Character" scene: in its first frame it clones every character of the catalogue at
// the world origin under its own object, fills the character screen with one item per
// character and shows the selected one; afterwards it turns slowly about the vertical axis, and
// the shown model, its child, turns with it.
class CharacterManager : public Engine::Behaviour
{
  public:
    static CharacterManager* Instance();

    // Shows the character of that name (exact match) and hides every other one.
    void OnSelectedCharacter(const std::string& charName);

    // The clones, in catalogue order.
    const std::vector<CharacterController*>& ListCharacterControl() const { return listCharacterControl; }

    static constexpr float TurnSpeed = 10.0f; // degrees per second of game time

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::vector<CharacterController*> listCharacterControl;
};

} // namespace Lumora
