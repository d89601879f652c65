#include "engine/PrismCollider.h"

#include "engine/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
constexpr float MinAxisLengthSquared = 1e-8f;
constexpr int MinSides = 3;
} // namespace

PrismCollider::PrismCollider(int sides_, float radius_, float height_, Vector3 center_)
    : Collider(center_), sides(0), radius(radius_), height(height_)
{
    SetSides(sides_);
}

void PrismCollider::SetSides(int value)
{
    sides = std::max(MinSides, value);
    ShapeChanged();
    unitCorners.clear();
    for (int i = 0; i < sides; ++i)
    {
        const Vector3 corner = Corner(sides, 1.0f, i);
        unitCorners.push_back({corner.x, corner.z});
    }
}

Vector3 PrismCollider::Corner(int sideCount, float circumradius, int index)
{
    const int n = std::max(MinSides, sideCount);
    const float angle = (static_cast<float>(index) + 0.5f) * 2.0f * Mathf::PI / static_cast<float>(n);
    return {circumradius * std::cos(angle), 0.0f, circumradius * std::sin(angle)};
}

PrismCollider::Frame PrismCollider::MakeFrame() const
{
    Frame frame;
    frame.at = WorldPlacement();
    const float r = std::max(0.0f, radius);
    frame.cornerX = r * frame.at.scale.x;
    frame.cornerZ = r * frame.at.scale.z;
    frame.halfHeight = std::max(0.0f, height) * 0.5f * std::fabs(frame.at.scale.y);
    const float signedArea = frame.cornerX * frame.cornerZ;
    frame.winding = signedArea > 0.0f ? 1.0f : (signedArea < 0.0f ? -1.0f : 0.0f);
    return frame;
}

Vector2 PrismCollider::CornerIn(const Frame& frame, int index) const
{
    const Vector2& unit = unitCorners[static_cast<size_t>(index)];
    return {frame.cornerX * unit.x, frame.cornerZ * unit.y};
}

bool PrismCollider::OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const
{
    const Frame frame = MakeFrame();
    const Vector3 local = Quaternion::Inverse(frame.at.rotation) * (sphereCenter - frame.at.center);

    // The prism is the polygon times the height interval, so the squared distance to it splits
    // into the part along the height and the part across the polygon.
    const float alongHeight = std::max(0.0f, std::fabs(local.y) - frame.halfHeight);
    // Out of reach along the height alone (the ball above a platform): the part across can only
    // add to that, so the polygon's edges need no look.
    const float reach = std::max(0.0f, sphereRadius) + ContactSlop;
    if (alongHeight * alongHeight > reach * reach)
    {
        return false;
    }

    // Across the polygon: zero inside it, otherwise the distance to the nearest edge. Testing the
    // edges themselves (not the circle around the corners) keeps a point beside a corner apart.
    const Vector2 point{local.x, local.z};
    bool outside = frame.winding == 0.0f;
    float nearestSquared = 0.0f;
    for (int i = 0; i < sides; ++i)
    {
        const Vector2 a = CornerIn(frame, i);
        const Vector2 edge = CornerIn(frame, (i + 1) % sides) - a;
        const Vector2 fromA = point - a;
        // Outward normal of the edge: the edge turned a quarter away from the inside.
        const float outwardDistance = frame.winding * (fromA.x * edge.y - fromA.y * edge.x);
        if (outwardDistance > 0.0f)
        {
            outside = true;
        }
        const float edgeLengthSquared = edge.x * edge.x + edge.y * edge.y;
        const float t = edgeLengthSquared > 0.0f
                            ? std::clamp((fromA.x * edge.x + fromA.y * edge.y) / edgeLengthSquared, 0.0f, 1.0f)
                            : 0.0f;
        const Vector2 gap = fromA - edge * t;
        const float gapSquared = gap.x * gap.x + gap.y * gap.y;
        nearestSquared = i == 0 ? gapSquared : std::min(nearestSquared, gapSquared);
    }
    const float acrossSquared = outside ? nearestSquared : 0.0f;

    return alongHeight * alongHeight + acrossSquared <= reach * reach;
}

bool PrismCollider::OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents,
                                const Quaternion& orientation) const
{
    const Frame frame = MakeFrame();

    // Far apart is the common case (a query box against every platform of the column): a ball
    // around the prism that misses the box settles it without the full test.
    const float widest = std::max(std::fabs(frame.cornerX), std::fabs(frame.cornerZ));
    const float bound = std::sqrt(widest * widest + frame.halfHeight * frame.halfHeight);
    if (!BoxCollider::BoxTouchesSphere(boxCenter, halfExtents, orientation, frame.at.center, bound))
    {
        return false;
    }

    // A prism whose centre lies well inside the box overlaps it, and that is the case of every
    // platform the recycler's tall box takes in. The prism holds its centre, so along any axis
    // its shadow overlaps the box's by at least the depth of the centre inside the box; the
    // margin keeps that depth far above the rounding of the full test.
    const Vector3 inBox = Quaternion::Inverse(orientation) * (frame.at.center - boxCenter);
    const float margin =
        1e-4f + 1e-5f * std::max({std::fabs(boxCenter.x), std::fabs(boxCenter.y), std::fabs(boxCenter.z), halfExtents.x,
                                  halfExtents.y, halfExtents.z});
    auto wellInside = [&](const Vector3& point)
    {
        return std::fabs(point.x) < halfExtents.x - margin && std::fabs(point.y) < halfExtents.y - margin &&
               std::fabs(point.z) < halfExtents.z - margin;
    };
    if (wellInside(inBox))
    {
        return true;
    }
    // So does a prism with a corner well inside it: a platform half in the box, the other case of
    // the recycler, settled here instead of by every axis of the full test.
    const Quaternion prismInBox = Quaternion::Inverse(orientation) * frame.at.rotation;
    const Vector3 sideX = prismInBox * Vector3::Right();
    const Vector3 sideZ = prismInBox * Vector3::Forward();
    const Vector3 cap = prismInBox * Vector3::Up() * frame.halfHeight;
    for (int i = 0; i < sides; ++i)
    {
        const Vector2 corner = CornerIn(frame, i);
        const Vector3 ring = inBox + sideX * corner.x + sideZ * corner.y;
        if (wellInside(ring - cap) || wellInside(ring + cap))
        {
            return true;
        }
    }

    // Separating axes, worked in the prism's frame: the box's centre and axes are turned back
    // by the prism's rotation, so the prism's caps face ±Y and its polygon lies in XZ.
    const Quaternion toPrism = Quaternion::Inverse(frame.at.rotation);
    const Vector3 box = toPrism * (boxCenter - frame.at.center);
    const Quaternion boxRotation = toPrism * orientation;
    const Vector3 boxAxes[3] = {boxRotation * Vector3::Right(), boxRotation * Vector3::Up(),
                                boxRotation * Vector3::Forward()};

    auto separatedOn = [&](const Vector3& candidate)
    {
        const float lengthSquared = Vector3::Dot(candidate, candidate);
        if (lengthSquared < MinAxisLengthSquared)
        {
            return false;
        }
        const Vector3 axis = candidate / std::sqrt(lengthSquared);

        const float boxMiddle = Vector3::Dot(axis, box);
        const float boxRadius = halfExtents.x * std::fabs(Vector3::Dot(axis, boxAxes[0])) +
                                halfExtents.y * std::fabs(Vector3::Dot(axis, boxAxes[1])) +
                                halfExtents.z * std::fabs(Vector3::Dot(axis, boxAxes[2]));

        // The prism's shadow: the polygon's shadow widened by the caps' offset along the axis.
        // Polygons with an odd side count are not symmetric, so both ends are searched.
        float low = 0.0f;
        float high = 0.0f;
        for (int i = 0; i < sides; ++i)
        {
            const Vector2 corner = CornerIn(frame, i);
            const float along = axis.x * corner.x + axis.z * corner.y;
            low = i == 0 ? along : std::min(low, along);
            high = i == 0 ? along : std::max(high, along);
        }
        const float capOffset = frame.halfHeight * std::fabs(axis.y);
        low -= capOffset;
        high += capOffset;

        return boxMiddle - boxRadius > high + ContactSlop || boxMiddle + boxRadius < low - ContactSlop;
    };

    // Face normals of the box, and the prism's caps.
    for (const Vector3& axis : boxAxes)
    {
        if (separatedOn(axis))
        {
            return false;
        }
    }
    const Vector3 prismUp = Vector3::Up();
    if (separatedOn(prismUp))
    {
        return false;
    }
    // The prism's side faces, then every box edge direction crossed with every prism edge
    // direction (the upright edges and the polygon's edges).
    for (const Vector3& boxAxis : boxAxes)
    {
        if (separatedOn(Vector3::Cross(boxAxis, prismUp)))
        {
            return false;
        }
    }
    for (int i = 0; i < sides; ++i)
    {
        const Vector2 edge2 = CornerIn(frame, (i + 1) % sides) - CornerIn(frame, i);
        const Vector3 edge{edge2.x, 0.0f, edge2.y};
        if (separatedOn(Vector3{edge.z, 0.0f, -edge.x}))
        {
            return false;
        }
        for (const Vector3& boxAxis : boxAxes)
        {
            if (separatedOn(Vector3::Cross(boxAxis, edge)))
            {
                return false;
            }
        }
    }
    return true;
}

float PrismCollider::LocalReach() const
{
    return std::sqrt(std::max(0.0f, radius) * std::max(0.0f, radius) +
                     std::max(0.0f, height) * std::max(0.0f, height) * 0.25f);
}

} // namespace Engine
