#include "engine/Collider.h"

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

Collider::Collider(Vector3 center_) : center(center_), registry(&World::Current().Colliders()) { registry->Add(this); }

Collider::~Collider() { registry->Remove(this); }

namespace
{
float Largest(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The quick step is generous on purpose, as only the exact test may decide: this margin dwarfs
// the rounding of the exact tests even high up the column, where a float's step is a thousandth
// of a unit. `reach` is how far the shape and the query reach together.
float WithMargin(float reach, const Vector3& queryCenter, const Vector3& shapeCenter)
{
    return (reach + Collider::ContactSlop) * 1.001f + std::max(Largest(queryCenter), Largest(shapeCenter)) * 1e-5f +
           1e-4f;
}
} // namespace

bool Collider::MayTouchSphere(const Vector3& queryCenter, float radius) const
{
    const Placement& at = PlacedCentre();
    const Vector3 between = queryCenter - at.center;
    const float reach = WithMargin(worldReach + std::max(0.0f, radius), queryCenter, at.center);
    return Vector3::Dot(between, between) <= reach * reach;
}

bool Collider::MayTouchBox(const Vector3& queryCenter, const Vector3& halfExtents, const Quaternion& orientation) const
{
    // The ball around the shape against the box itself: a wide flat box (the recycler's) would
    // take in half the column if it were a ball too.
    const Placement& at = PlacedCentre();
    const float reach = WithMargin(worldReach + Largest(halfExtents) * 0.001f, queryCenter, at.center);
    return BoxCollider::BoxTouchesSphere(queryCenter, halfExtents, orientation, at.center, reach);
}

void Collider::WorkOutPlacement() const
{
    const Transform& transform = GetTransform();
    // The centre goes through the full transform chain, so an offset centre lands exactly where
    // a child object at that local position would be; the shape's axes and sizes use the world
    // rotation and lossy scale, as a nested non-uniform scale cannot be expressed otherwise.
    // With no offset that point is the object's own position, which the transform keeps.
    const bool offset = center.x != 0.0f || center.y != 0.0f || center.z != 0.0f;
    placement.center = offset ? transform.TransformPoint(center) : transform.Position();
    placement.scale = transform.LossyScale();
    if (!localReachKnown)
    {
        localReach = LocalReach();
        localReachKnown = true;
    }
    worldReach = localReach * Largest(placement.scale);
    placementVersion = transform.WorldVersion();
    placementKnown = true;
    rotationKnown = false;
}

void Collider::WorkOutRotation() const
{
    placement.rotation = GetTransform().Rotation().Normalized();
    rotationKnown = true;
}

} // namespace Engine
