#include "engine/BoxCollider.h"

#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
// Cross products of nearly parallel edges carry no direction worth testing; the face normals
// already cover those cases.
constexpr float MinAxisLengthSquared = 1e-8f;

Vector3 HalfOfSize(const Vector3& size, const Vector3& scale)
{
    return {std::max(0.0f, size.x) * 0.5f * std::fabs(scale.x), std::max(0.0f, size.y) * 0.5f * std::fabs(scale.y),
            std::max(0.0f, size.z) * 0.5f * std::fabs(scale.z)};
}

// Half the length of a box's shadow on a unit axis.
float ProjectedRadius(const Vector3& axis, const Vector3 (&boxAxes)[3], const Vector3& half)
{
    return half.x * std::fabs(Vector3::Dot(axis, boxAxes[0])) + half.y * std::fabs(Vector3::Dot(axis, boxAxes[1])) +
           half.z * std::fabs(Vector3::Dot(axis, boxAxes[2]));
}
} // namespace

BoxCollider::BoxCollider(Vector3 size_, Vector3 center_) : Collider(center_), size(size_) {}

Vector3 BoxCollider::WorldCenter() const { return WorldPlacement().center; }

Vector3 BoxCollider::WorldHalfExtents() const { return HalfOfSize(size, GetTransform().LossyScale()); }

Quaternion BoxCollider::WorldRotation() const { return GetTransform().Rotation().Normalized(); }

bool BoxCollider::OverlapsSphere(const Vector3& sphereCenter, float radius) const
{
    const Placement& at = WorldPlacement();
    return BoxTouchesSphere(at.center, HalfOfSize(size, at.scale), at.rotation, sphereCenter, radius);
}

bool BoxCollider::OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents, const Quaternion& orientation) const
{
    const Placement& at = WorldPlacement();
    return BoxTouchesBox(at.center, HalfOfSize(size, at.scale), at.rotation, boxCenter, halfExtents, orientation);
}

bool BoxCollider::BoxTouchesSphere(const Vector3& boxCenter, const Vector3& halfExtents, const Quaternion& rotation,
                                   const Vector3& sphereCenter, float radius)
{
    // In the box's own frame the box is axis aligned, so the closest point is a clamp. An unturned
    // box (the recycler's) has its frame's axes already: turning by nothing adds only zeros.
    const Vector3 between = sphereCenter - boxCenter;
    const bool turned = rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f;
    const Vector3 local = turned ? Quaternion::Inverse(rotation) * between : between;
    const Vector3 closest{std::clamp(local.x, -halfExtents.x, halfExtents.x),
                          std::clamp(local.y, -halfExtents.y, halfExtents.y),
                          std::clamp(local.z, -halfExtents.z, halfExtents.z)};
    const Vector3 gap = local - closest;
    const float reach = radius + ContactSlop;
    return Vector3::Dot(gap, gap) <= reach * reach;
}

bool BoxCollider::BoxTouchesBox(const Vector3& centerA, const Vector3& halfA, const Quaternion& rotationA,
                                const Vector3& centerB, const Vector3& halfB, const Quaternion& rotationB)
{
    const Vector3 axesA[3] = {rotationA * Vector3::Right(), rotationA * Vector3::Up(), rotationA * Vector3::Forward()};
    const Vector3 axesB[3] = {rotationB * Vector3::Right(), rotationB * Vector3::Up(), rotationB * Vector3::Forward()};
    const Vector3 between = centerB - centerA;

    // The boxes are apart when their shadows on some axis leave a gap.
    auto separatedOn = [&](const Vector3& candidate)
    {
        const float lengthSquared = Vector3::Dot(candidate, candidate);
        if (lengthSquared < MinAxisLengthSquared)
        {
            return false;
        }
        const Vector3 axis = candidate / std::sqrt(lengthSquared);
        const float distance = std::fabs(Vector3::Dot(between, axis));
        return distance > ProjectedRadius(axis, axesA, halfA) + ProjectedRadius(axis, axesB, halfB) + ContactSlop;
    };

    for (int i = 0; i < 3; ++i)
    {
        if (separatedOn(axesA[i]) || separatedOn(axesB[i]))
        {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (separatedOn(Vector3::Cross(axesA[i], axesB[j])))
            {
                return false;
            }
        }
    }
    return true;
}

float BoxCollider::LocalReach() const
{
    return (Vector3{std::max(0.0f, size.x), std::max(0.0f, size.y), std::max(0.0f, size.z)} * 0.5f).Magnitude();
}

} // namespace Engine
