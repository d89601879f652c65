#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

Collider::Collider(Vector3 center_) : center(center_), registry(&World::Current().Colliders()) { registry->Add(this); }

Collider::~Collider() { registry->Remove(this); }

bool Collider::IsQueryable() const
{
    const GameObject& object = GetGameObject();
    return enabled && !object.IsDestroyed() && object.ActiveInHierarchy();
}

bool Collider::MayTouchSphere(const Vector3& queryCenter, float radius) const
{
    const Placement& at = WorldPlacement();
    const Vector3 between = queryCenter - at.center;
    // Generous on purpose, as only the exact test may decide: the margin dwarfs the rounding of
    // the exact tests even high up the column, where a float's step is a thousandth of a unit.
    const float magnitude = std::max({std::fabs(queryCenter.x), std::fabs(queryCenter.y), std::fabs(queryCenter.z),
                                      std::fabs(at.center.x), std::fabs(at.center.y), std::fabs(at.center.z)});
    const float reach = (worldReach + std::max(0.0f, radius) + ContactSlop) * 1.001f + magnitude * 1e-5f + 1e-4f;
    return Vector3::Dot(between, between) <= reach * reach;
}

void Collider::WorkOutPlacement() const
{
    const Transform& transform = GetTransform();
    // The centre goes through the full transform chain, so an offset centre lands exactly where
    // a child object at that local position would be; the shape's axes and sizes use the world
    // rotation and lossy scale, as a nested non-uniform scale cannot be expressed otherwise.
    placement = {transform.TransformPoint(center), transform.Rotation().Normalized(), transform.LossyScale()};
    const Vector3& s = placement.scale;
    worldReach = LocalReach() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    placementVersion = transform.WorldVersion();
    placementKnown = true;
}

} // namespace Engine
