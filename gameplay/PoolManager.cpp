#include "gameplay/PoolManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformController.h"

#include <cstdio>

using namespace Engine;
using namespace Lumora;

namespace
{
Ref<PoolManager> instance;
}

PoolManager* PoolManager::Instance() { return instance.Get(); }

void PoolManager::Awake()
{
    if (PoolManager* older = instance.Get(); older != nullptr && older != this)
    {
        World::Current().DestroyImmediate(&older->GetGameObject());
    }
    instance = RefTo(this);
}

void PoolManager::OnDestroy()
{
    if (instance.Get() == this)
    {
        instance.Reset();
    }
}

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

ItemController* PoolManager::GetCoinControl()
{
    for (ItemController* coin : listCoinControl)
    {
        if (!coin->GetGameObject().ActiveInHierarchy())
        {
            return coin;
        }
    }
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
