/*
 * Keeps the selected character's index in the stored settings, 0 until one is chosen, and looks
 * characters up by index.
 */
#include "characters/CharacterContainer.h"

#include "engine/World.h"
#include "services/StoredSettingsKey.h"

namespace Lumora
{

using namespace Engine;

int CharacterContainer::SelectedCharacterIndex() const
{
    return World::Current().Settings().GetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, 0);
}

void CharacterContainer::SetSelectedCharacterIndex(int index)
{
    StoredSettings& settings = World::Current().Settings();
    settings.SetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, index);
    // Saved at once, without waiting for a later save.
    settings.Save();
}

const CharacterController* CharacterContainer::CharacterAt(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(characterControls.size()))
    {
        return nullptr;
    }
    return characterControls[static_cast<size_t>(index)];
}

} // namespace Lumora
