/*
 * Keeps a character's unlocked state in the stored settings under its characterName, where 1 means
 * unlocked. OnSetup gives a new character its first value, Unlock sets it to 1, and IsUnlocked
 * reads it afresh at each call.
 */
#include "characters/CharacterController.h"

#include "engine/World.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

using namespace Engine;

namespace Lumora
{

bool CharacterController::IsUnlocked() const { return World::Current().Settings().GetInt(characterName, 0) == 1; }

void CharacterController::OnSetup()
{
    StoredSettings& settings = World::Current().Settings();
    // An existing value is left alone, so a bought character stays bought. Otherwise a price of 0
    // stores 1 and a price of 50 stores 0.
    if (!settings.HasKey(characterName))
    {
        settings.SetInt(characterName, characterPrice == 0 ? 1 : 0);
    }
}

// Looks at neither the coin total nor IsUnlocked: the caller decides beforehand whether the
// purchase may go ahead.
void CharacterController::Unlock()
{
    ServicesManager* services = ServicesManager::Instance();
    SoundManager* sound = services->SoundManager();
    sound->PlayOneSound(sound->unlock);
    services->RewardCoinManager()->RemoveTotalCoins(UnlockCoinsDelay, characterPrice);
    StoredSettings& settings = World::Current().Settings();
    settings.SetInt(characterName, 1);
    settings.Save();
}

const MeshFilter* CharacterController::GetMeshFilter(int index) const
{
    return index >= 0 && index < static_cast<int>(meshFilters.size()) ? meshFilters[static_cast<size_t>(index)]
                                                                      : nullptr;
}

const MeshRenderer* CharacterController::GetMeshRender(int index) const
{
    return index >= 0 && index < static_cast<int>(meshRenders.size()) ? meshRenders[static_cast<size_t>(index)]
                                                                      : nullptr;
}

} // namespace Lumora
