#include "gameplay/ObjectResetter.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"

using namespace Engine;

void ObjectResetter::Update()
{
    Transform& self = GetTransform();
    if (Physics::OverlapBox(self.Position(), halfExtents, self.LocalRotation(), platformLayer, hits) == 0)
    {
        return;
    }
    GameObject& object = hits.front()->GetGameObject();
    if (currentPlatform.Get() == &object)
    {
        return;
    }
    currentPlatform = object.SelfRef();
    if (PlatformController* platform = object.GetComponent<PlatformController>())
    {
        platform->DisableObject();
    }
    if (IngameManager* level = IngameManager::Instance())
    {
        level->CreateNextPlatform();
    }
}
