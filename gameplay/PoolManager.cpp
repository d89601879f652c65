#include "gameplay/PoolManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneSingleton.h"
#include "engine/World.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformController.h"

#include <algorithm>
#include <cstdio>

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local SceneSingleton<PoolManager> instance;
}

PoolManager* PoolManager::Instance() { return instance.Get(); }

void PoolManager::Awake() { instance.Claim(*this); }

void PoolManager::OnDestroy() { instance.Release(*this); }

PlatformController* PoolManager::GetPlatformControl(PlatformType type, PlatformSize size)
{
    for (PlatformController* platform : listPlatformControl)
    {
        if (!platform->GetGameObject().ActiveInHierarchy() && platform->PlatformType() == type &&
            platform->PlatformSize() == size)
        {
            return platform;
        }
    }
    return ClonePlatform(type, size);
}

PlatformController* PoolManager::ClonePlatform(PlatformType type, PlatformSize size)
{
    for (const PlatformSelectionData& entry : listPlatformSelectionData)
    {
        if (entry.PlatformType() != type)
        {
            continue;
        }
        for (const PlatformSelectionData::Template& candidate : entry.ListPlatformControl())
        {
            if (candidate.size != size)
            {
                continue;
            }
            GameObject* clone = candidate.prefab.Instantiate(Vector3::Zero(), Quaternion::Identity());
            PlatformController* platform = clone->GetComponent<PlatformController>();
            clone->SetActive(false);
            listPlatformControl.push_back(platform);
            return platform;
        }
        break; // only the first entry of a shape is consulted
    }
    return nullptr;
}

namespace
{
size_t CoinsAtMost(const std::vector<PlatformCreationData>& plan, size_t index)
{
    if (index == 0 || index + 1 >= plan.size())
    {
        return 0;
    }
    const PlatformCreationData& record = plan[index];
    return static_cast<size_t>(
        std::max(0, std::min(record.CoinNumber(), PlatformController::MaxCoins(record.PlatformSize()))));
}
} // namespace

ItemController* PoolManager::GetCoinControl()
{
    for (ItemController* coin : listCoinControl)
    {
        if (!coin->GetGameObject().ActiveInHierarchy())
        {
            return coin;
        }
    }
    return CloneCoin();
}

ItemController* PoolManager::CloneCoin()
{
    if (!coinControlTemplate.IsSet())
    {
        return nullptr;
    }
    GameObject* clone = coinControlTemplate.Instantiate(Vector3::Zero(), Quaternion::Identity());
    ItemController* coin = clone->GetComponent<ItemController>();
    clone->SetActive(false);
    listCoinControl.push_back(coin);
    return coin;
}

void PoolManager::Prepare(const std::vector<PlatformCreationData>& plan, int window,
                          const PlatformColorsConfig* colours)
{
    // Walks the plan as play places it: the records in play are the last `window` placed. When a
    // record needs more platforms of its kind (or coins) than the pool holds, clone now what
    // play would clone then.
    const size_t span = window > 0 ? static_cast<size_t>(window) : 1;
    size_t coinsInPlay = 0;
    for (size_t i = 0; i < plan.size(); ++i)
    {
        const PlatformCreationData& record = plan[i];
        size_t kindInPlay = 1;
        for (size_t k = i >= span ? i - span + 1 : 0; k < i; ++k)
        {
            kindInPlay +=
                plan[k].PlatformType() == record.PlatformType() && plan[k].PlatformSize() == record.PlatformSize() ? 1
                                                                                                                   : 0;
        }
        size_t kindInPool = 0;
        for (const PlatformController* platform : listPlatformControl)
        {
            kindInPool +=
                platform->PlatformType() == record.PlatformType() && platform->PlatformSize() == record.PlatformSize()
                    ? 1
                    : 0;
        }
        for (; kindInPool < kindInPlay; ++kindInPool)
        {
            PlatformController* platform = ClonePlatform(record.PlatformType(), record.PlatformSize());
            if (platform == nullptr)
            {
                break;
            }
            if (colours != nullptr)
            {
                platform->SetupColor(*colours);
            }
        }
        // Every record but the first and the last may carry its most coins; those of the record
        // leaving the window go back.
        coinsInPlay += CoinsAtMost(plan, i);
        if (i >= span)
        {
            coinsInPlay -= CoinsAtMost(plan, i - span);
        }
        while (listCoinControl.size() < coinsInPlay && CloneCoin() != nullptr)
        {
        }
    }
    // A coin rides its platform and goes back to the scene's roots when it is taken or put back;
    // leave room there for all of them at once.
    Scene& scene = GetGameObject().GetScene();
    scene.ReserveRoots(scene.Roots().size() + listCoinControl.size());
}

} // namespace Lumora
