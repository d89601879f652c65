/*
 * An axis-aligned box stored as center and size, with its corners worked out on demand. Growing it
 * goes through those corners and back, and the tests compare them axis by axis, with touching
 * faces counted as inside or overlapping.
 */
#pragma once

#include "engine/Vector3.h"

#include <algorithm>

namespace Engine
{

// An axis-aligned box, kept as centre and full size. Drawing culls with it and physics builds
// colliders from mesh bounds, so both read the same shape.
struct Bounds
{
    Vector3 center;
    Vector3 size;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size_) : center(center_), size(size_) {}

    // Corners (0, 0, 0) and (4, 2, 6) give center (2, 1, 3) and size (4, 2, 6).
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, max - min}; }

    Vector3 Extents() const { return size * 0.5f; }
    Vector3 Min() const { return center - Extents(); }
    Vector3 Max() const { return center + Extents(); }

    void SetMinMax(const Vector3& min, const Vector3& max) { *this = FromMinMax(min, max); }

    // A box of zero size is a point at its center, not an empty box, so the result still covers
    // that point.
    void Encapsulate(const Vector3& point)
    {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
                  {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
    }

    void Encapsulate(const Bounds& other)
    {
        // Two opposite corners are enough, since they hold the extremes on all three axes.
        Encapsulate(other.Min());
        Encapsulate(other.Max());
    }

    bool Contains(const Vector3& point) const
    {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }

    bool Intersects(const Bounds& other) const
    {
        const Vector3 aLo = Min(), aHi = Max(), bLo = other.Min(), bHi = other.Max();
        return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z && aHi.z >= bLo.z;
    }
};

} // namespace Engine
