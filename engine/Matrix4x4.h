#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Engine
{

class Transform;

// A 4x4 matrix stored column by column (m[column * 4 + row]), the layout OpenGL takes as is.
// Points are columns: a matrix maps p to M * p, so A * B applies B first.
//
// Space conventions shared by the camera and the desktop renderer: world and view space are
// left-handed (+X right, +Y up, +Z forward); the camera looks along its local +Z. Projection
// maps to OpenGL clip space (x right, y up, depth -1 at the near plane, +1 at the far plane).
struct Matrix4x4
{
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    // Translation * rotation * scale: the matrix of one transform relative to its parent.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // The local-to-world matrix of a transform, through all its parents. Maps local points to
    // the same places as Transform::TransformPoint.
    static Matrix4x4 LocalToWorld(const Transform& transform);

    // Vertical field of view in degrees; aspect is width / height.
    static Matrix4x4 Perspective(float fieldOfViewDeg, float aspect, float nearClip, float farClip);
    // World-to-view matrix of an eye at `eye` looking at `target`: the target ends up on the
    // view's +Z axis and `up` leans toward the view's +Y.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    float operator()(int row, int column) const { return m[column * 4 + row]; }
    float& operator()(int row, int column) { return m[column * 4 + row]; }
    const float* Data() const { return m; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Matrix4x4 Transposed() const;
    // The general inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;

    // Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point (ignores the bottom row).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction only: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;
    // The product with (x, y, z, w) as a column; the four results land in out.
    void MultiplyVector4(const float in[4], float out[4]) const;
};

} // namespace Engine
