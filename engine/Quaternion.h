#pragma once

#include "engine/Vector3.h"

#include <cmath>

namespace Engine
{

// Unit quaternion. Euler angles are in degrees and follow the usual game-engine order: a
// rotation by z, then x, then y (Euler(x, y, z) = Ry * Rx * Rz).
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Normalised linear interpolation with the factor clamped to [0, 1], along the shorter arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

    // Inline, as every transform and shape test turns vectors; the arithmetic is the same
    // operations in the same order wherever it is compiled.
    Quaternion operator*(const Quaternion& o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(const Vector3& v) const
    {
        // v' = v + 2w(q x v) + 2(q x (q x v))
        const Vector3 q{x, y, z};
        const Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const
    {
        const float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < 1e-12f)
        {
            return Identity();
        }
        return {x / m, y / m, z / m, w / m};
    }
};

} // namespace Engine
