/*
 * Ties a behaviour to its world: it registers for its whole lifetime and reports each change that
 * affects whether it is updated. Coroutines are handed to the current world's routines with this
 * behaviour as owner.
 */
#include "engine/Behaviour.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Engine
{

Behaviour::Behaviour() : world(&World::Current()) { world->RegisterBehaviour(*this); }

Behaviour::~Behaviour() { world->UnregisterBehaviour(*this); }

void Behaviour::SetEnabled(bool value)
{
    if (enabled == value)
    {
        return;
    }
    enabled = value;
    world->BehaviourChanged(*this);
    // Without an object yet, only the world hears of the change.
    if (gameObject != nullptr)
    {
        gameObject->NotifyEnabledState(*this);
    }
}

void Behaviour::Update()
{
    hasNoUpdate = true;
    world->BehaviourChanged(*this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine)
{
    if (gameObject == nullptr || !gameObject->ActiveInHierarchy() || gameObject->IsDestroyed())
    {
        // An empty handle tells that nothing was started.
        return {};
    }
    return World::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { World::Current().Routines().Stop(handle); }

void Behaviour::StopAllCoroutines() { World::Current().Routines().StopAllOf(*this); }

} // namespace Engine
