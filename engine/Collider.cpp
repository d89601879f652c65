#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{

Collider::Collider() : registry(&World::Current().Colliders()) { registry->Add(this); }

Collider::~Collider() { registry->Remove(this); }

bool Collider::IsQueryable() const
{
    const GameObject& object = GetGameObject();
    return enabled && !object.IsDestroyed() && object.ActiveInHierarchy();
}

bool Collider::MayTouchSphere(const Vector3& center, float radius) const
{
    const Placement at = WorldPlacement(LocalCenter());
    const float scale = std::max({std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)});
    const Vector3 between = center - at.center;
    // Generous on purpose, as only the exact test may decide: the margin dwarfs the rounding of
    // the exact tests even high up the column, where a float's step is a thousandth of a unit.
    const float magnitude = std::max({std::fabs(center.x), std::fabs(center.y), std::fabs(center.z),
                                      std::fabs(at.center.x), std::fabs(at.center.y), std::fabs(at.center.z)});
    const float reach =
        (LocalReach() * scale + std::max(0.0f, radius) + ContactSlop) * 1.001f + magnitude * 1e-5f + 1e-4f;
    return Vector3::Dot(between, between) <= reach * reach;
}

Collider::Placement Collider::WorldPlacement(const Vector3& localCenter) const
{
    const Transform& transform = GetTransform();
    // Compared bit for bit: a centre of -0 lands on other zeros than one of +0.
    if (!placementKnown || placementVersion != transform.WorldVersion() ||
        std::memcmp(&placementCenter, &localCenter, sizeof(Vector3)) != 0)
    {
        // The centre goes through the full transform chain, so an offset centre lands exactly
        // where a child object at that local position would be; the shape's axes and sizes use
        // the world rotation and lossy scale, as a nested non-uniform scale cannot be expressed
        // otherwise.
        placement = {transform.TransformPoint(localCenter), transform.Rotation().Normalized(), transform.LossyScale()};
        placementCenter = localCenter;
        placementVersion = transform.WorldVersion();
        placementKnown = true;
    }
    return placement;
}

} // namespace Engine
