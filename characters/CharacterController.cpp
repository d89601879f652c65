#include "characters/CharacterController.h"

#include "engine/World.h"

using namespace Engine;

bool CharacterController::IsUnlocked() const
{
    return World::Current().Settings().GetInt(characterName, 0) == 1;
}

void CharacterController::OnSetup()
{
    StoredSettings& settings = World::Current().Settings();
    if (!settings.HasKey(characterName))
    {
        settings.SetInt(characterName, characterPrice == 0 ? 1 : 0);
    }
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
