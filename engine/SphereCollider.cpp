/*
 * Answers overlap questions for a ball, taking its centre and scale from the collider's world
 * placement and leaving the box case to BoxCollider.
 */
#include "engine/SphereCollider.h"

#include "engine/BoxCollider.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
// A negative radius counts as 0, and mirrored scales count by size: radius 0.5 under scale (1, -3,
// 2) gives 1.5.
float ScaledRadius(float radius, const Vector3& scale)
{
    return std::max(0.0f, radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}
} // namespace

SphereCollider::SphereCollider(float radius_, Vector3 center_) : Collider(center_), radius(radius_) {}

Vector3 SphereCollider::WorldCenter() const { return WorldPlacement().center; }

float SphereCollider::WorldRadius() const { return ScaledRadius(radius, GetTransform().LossyScale()); }

bool SphereCollider::OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const
{
    const Placement& at = WorldPlacement();
    const Vector3 between = sphereCenter - at.center;
    const float reach = ScaledRadius(radius, at.scale) + sphereRadius + ContactSlop;
    // Comparing squares saves a square root. Balls that just touch, or lie within ContactSlop of
    // it, overlap.
    return Vector3::Dot(between, between) <= reach * reach;
}

bool SphereCollider::OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents,
                                 const Quaternion& orientation) const
{
    const Placement& at = WorldPlacement();
    return BoxCollider::BoxTouchesSphere(boxCenter, halfExtents, orientation, at.center,
                                         ScaledRadius(radius, at.scale));
}

// Left unscaled, but with the same floor at 0 as ScaledRadius.
float SphereCollider::LocalReach() const { return std::max(0.0f, radius); }

} // namespace Engine
