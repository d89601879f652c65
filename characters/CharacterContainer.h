#pragma once

#include "engine/Behaviour.h"

#include <vector>

namespace Lumora
{

class CharacterController;

// The catalogue of ball looks, and which one the player has selected.
class CharacterContainer : public Engine::Behaviour
{
  public:
    int SelectedCharacterIndex() const;
    void SetSelectedCharacterIndex(int index);
    const std::vector<CharacterController*>& CharacterControls() const { return characterControls; }
    // The character at `index`, or null when the index is outside the catalogue.
    const CharacterController* CharacterAt(int index) const;

    void SetCharacterControls(std::vector<CharacterController*> characters)
    {
        characterControls = std::move(characters);
    }

  private:
    std::vector<CharacterController*> characterControls;
};

} // namespace Lumora
