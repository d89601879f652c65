/*
 * Builds and combines the matrices that carry points from an object's local space to the world,
 * from there into view space and on to clip space. The builders start from the identity that a new
 * matrix holds and write just the cells that differ. A full chain is written right to left,
 * Perspective * LookAt * LocalToWorld, since the rightmost matrix acts first. MultiplyPoint is the
 * call that finishes a projection, because it divides by w; the 3x4 and vector versions skip that
 * step.
 */
#include "engine/Matrix4x4.h"

#include "engine/Transform.h"

#include <cmath>

namespace Engine
{

Matrix4x4 Matrix4x4::Translate(const Vector3& t)
{
    Matrix4x4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& quaternion)
{
    // The formulas below hold for a unit quaternion; any other length would mix scaling or skew
    // into the rotation.
    const Quaternion q = quaternion.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Column n is where the rotation sends axis n. For 90 degrees about Y, yy and wy are both 0.5,
    // so (0, 2) becomes 1 and (2, 2) becomes 0: +Z turns to +X.
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s)
{
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

// Gives the same result as Translate * Rotate * Scale without the two full products.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row)
    {
        // Scaling whole columns puts the scale before the rotation, so it acts along the object's
        // own axes. Scaling rows would stretch along the parent's axes instead.
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

// Recurses up to the root, so the cost grows with the depth of the hierarchy. The parent's matrix
// stands on the left because the local one must act first.
Matrix4x4 Matrix4x4::LocalToWorld(const Transform& transform)
{
    const Matrix4x4 local = TRS(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
    return transform.Parent() != nullptr ? LocalToWorld(*transform.Parent()) * local : local;
}

// Depth is arranged so that the later division by w gives -1 to +1. With near 1 and far 3, the
// third row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip)
{
    const float f = 1.0f / std::tan(fieldOfViewDeg * Mathf::Deg2Rad * 0.5f);
    const float depth = farClip - nearClip;
    Matrix4x4 r;
    // A zero aspect is treated as square to avoid dividing by zero.
    r(0, 0) = aspect != 0.0f ? f / aspect : f;
    r(1, 1) = f;
    // View space looks along +Z, so w takes +z and the near plane maps to -1.
    r(2, 2) = (farClip + nearClip) / depth;
    r(2, 3) = -2.0f * farClip * nearClip / depth;
    r(3, 2) = 1.0f;
    // The identity left a 1 here; it has to go so that w is exactly the view depth.
    r(3, 3) = 0.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 forward = (target - eye).Normalized();
    // Left-handed: right = up x forward.
    Vector3 right = Vector3::Cross(up, forward).Normalized();
    if (right == Vector3::Zero())
    {
        // Looking straight along `up`: any right angle to the view will do.
        right = Vector3::Cross(Vector3::Forward(), forward).Normalized();
        // Reached for example when both `up` and the view run along Z, so neither cross product
        // has a direction.
        if (right == Vector3::Zero())
        {
            right = Vector3::Right();
        }
    }
    // Recomputed from the other two axes because the given `up` need not be at a right angle to
    // the view.
    const Vector3 trueUp = Vector3::Cross(forward, right);
    Matrix4x4 r;
    // The axes go in as rows, which is the inverse of a rotation that has them as columns: each
    // row measures how far a point lies along one view axis.
    r(0, 0) = right.x;
    r(0, 1) = right.y;
    r(0, 2) = right.z;
    r(1, 0) = trueUp.x;
    r(1, 1) = trueUp.y;
    r(1, 2) = trueUp.z;
    r(2, 0) = forward.x;
    r(2, 1) = forward.y;
    r(2, 2) = forward.z;
    // Moves the eye to the view's origin. The offset is measured along the view axes, since it is
    // added after the rotation.
    r(0, 3) = -Vector3::Dot(right, eye);
    r(1, 3) = -Vector3::Dot(trueUp, eye);
    r(2, 3) = -Vector3::Dot(forward, eye);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    // The product is gathered in a separate matrix, so either operand may also be the target of
    // the assignment.
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += (*this)(row, k) * o(k, column);
            }
            r(row, column) = sum;
        }
    }
    return r;
}

Matrix4x4 Matrix4x4::Transposed() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            r(row, column) = (*this)(column, row);
        }
    }
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const
{
    // Cofactor expansion (the well-known closed form for column-major 4x4 matrices).
    const float* a = m;
    // Holds the inverse before the division by the determinant, in the same column-major order as
    // m.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];

    // The first row of inv times the first column of the matrix, which reuses the cofactors
    // already worked out.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // Only an exact zero counts as singular; a tiny determinant is still divided by. The finite
    // test catches overflow and NaN.
    if (det == 0.0f || !std::isfinite(det))
    {
        // A new matrix is the identity, so it has to be cleared to signal failure.
        for (float& v : r.m)
        {
            v = 0.0f;
        }
        return r;
    }
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
    {
        r.m[i] = inv[i] * invDet;
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const
{
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float out[4];
    MultiplyVector4(in, out);
    const float w = out[3] != 0.0f ? out[3] : 1e-20f;
    return {out[0] / w, out[1] / w, out[2] / w};
}

// Agrees with MultiplyPoint when the bottom row is 0, 0, 0, 1, as in TRS matrices, and saves the
// division. A projection needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Scale still applies, so a unit direction may come back with another length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// `in` and `out` must be different arrays: every row reads all four inputs after earlier rows have
// already been written.
void Matrix4x4::MultiplyVector4(const float in[4], float out[4]) const
{
    for (int row = 0; row < 4; ++row)
    {
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
}

} // namespace Engine
