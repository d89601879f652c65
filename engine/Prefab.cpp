/*
 * Passes itself to whichever world is current at the time of the call.
 */
#include "engine/Prefab.h"

#include "engine/World.h"

namespace Engine
{

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const
{
    return World::Current().Instantiate(*this, position, rotation, parent);
}

} // namespace Engine
