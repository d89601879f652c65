/*
 * Builds rotations from an axis or Euler angles, blends them and reads the angles back.
 * EulerAngles undoes the exact product that Euler composes, so the order in one fixes the formulas
 * in the other. Degrees become radians only around the trigonometry.
 */
#include "engine/Quaternion.h"

#include <cmath>

namespace Engine
{

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    const Vector3 n = axis.Normalized();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    const Quaternion qx = AngleAxis(xDeg, Vector3::Right());
    const Quaternion qy = AngleAxis(yDeg, Vector3::Up());
    const Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
    return qy * qx * qz;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    const float f = Mathf::Clamp01(t);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so b is negated when the dot product is negative; otherwise
    // the blend could go the long way round.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    Quaternion r{a.x + (sign * b.x - a.x) * f, a.y + (sign * b.y - a.y) * f, a.z + (sign * b.z - a.z) * f,
                 a.w + (sign * b.w - a.w) * f};
    return r.Normalized();
}

namespace
{
float WrapDegrees(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
    {
        d += 360.0f;
    }
    // A tiny negative such as -0.000001 rounds to exactly 360 in the addition, so it is brought
    // back to 0.
    if (d >= 360.0f)
    {
        d -= 360.0f;
    }
    return d;
}
} // namespace

Vector3 Quaternion::EulerAngles() const
{
    // Inverse of Ry * Rx * Rz: the x angle comes from the matrix element m12 = -sin(x).
    const Quaternion q = Normalized();
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ax;
    float ay;
    float az;
    // Near x = ±90 the y and z turns share an axis, so z is set to 0 and y carries both: Euler(90,
    // 50, 20) reads back as about (90, 30, 0).
    if (std::fabs(sinX) >= 0.99999f)
    {
        ax = std::copysign(Mathf::PI / 2.0f, sinX);
        ay = std::atan2(2.0f * (q.x * q.z - q.w * q.y) * -1.0f, 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        az = 0.0f;
    }
    else
    {
        ax = std::asin(sinX);
        ay = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        az = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg), WrapDegrees(az * Mathf::Rad2Deg)};
}

} // namespace Engine
