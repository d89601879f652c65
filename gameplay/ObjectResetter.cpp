/*
 * Checks one box overlap per frame and swaps a newly found platform for the next one in the plan.
 * The last object hit is remembered, so a platform reported again on the following frame is not
 * handled twice.
 */
#include "gameplay/ObjectResetter.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"

namespace Lumora
{

using namespace Engine;

void ObjectResetter::Update()
{
    Transform& self = GetTransform();
    Collider* hit = Physics::FirstOverlapBox(self.Position(), halfExtents, self.LocalRotation(), platformLayer);
    if (hit == nullptr)
    {
        return;
    }
    GameObject& object = hit->GetGameObject();
    if (currentPlatform.Get() == &object)
    {
        return;
    }
    currentPlatform = object.SelfRef();
    if (PlatformController* platform = object.GetComponent<PlatformController>())
    {
        platform->DisableObject();
    }
    // Runs even when the hit object has no PlatformController.
    if (IngameManager* level = IngameManager::Instance())
    {
        level->CreateNextPlatform();
    }
}

} // namespace Lumora
