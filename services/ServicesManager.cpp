/*
 * Claims the shared instance for the first registry that wakes and keeps its object across scene
 * loads, while a later one destroys its own object; SetReferences fills in the services that the
 * accessors hand out.
 */
#include "services/ServicesManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local Ref<ServicesManager> instance;
}

ServicesManager* ServicesManager::Instance() { return instance.Get(); }

void ServicesManager::Awake()
{
    if (instance.Get() != nullptr && instance.Get() != this)
    {
        World::Current().DestroyImmediate(&GetGameObject());
        // Leaves at once: this object is destroyed and must not claim the instance.
        return;
    }
    instance = RefTo(this);
    World::Current().DontDestroyOnLoad(&GetGameObject());
}

void ServicesManager::SetReferences(const References& references)
{
    coinManager = references.coinManager;
    soundManager = references.soundManager;
    shareManager = references.shareManager;
    adManager = references.adManager;
    characterContainer = references.characterContainer;
    dailyRewardManager = references.dailyRewardManager;
    rewardCoinManager = references.rewardCoinManager;
}

} // namespace Lumora
