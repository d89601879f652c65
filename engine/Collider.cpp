#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Engine
{

Collider::Collider() : registry(&World::Current().Colliders()) { registry->Add(this); }

Collider::~Collider() { registry->Remove(this); }

bool Collider::IsQueryable() const
{
    const GameObject& object = GetGameObject();
    return enabled && !object.IsDestroyed() && object.ActiveInHierarchy();
}

Collider::Placement Collider::WorldPlacement(const Vector3& localCenter) const
{
    const Transform& transform = GetTransform();
    // The centre goes through the full transform chain, so an offset centre lands exactly where
    // a child object at that local position would be; the shape's axes and sizes use the world
    // rotation and lossy scale, as a nested non-uniform scale cannot be expressed otherwise.
    return {transform.TransformPoint(localCenter), transform.Rotation().Normalized(), transform.LossyScale()};
}

} // namespace Engine
