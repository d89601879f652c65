/*
 * Converts points between world, viewport (0 to 1 across the screen) and screen pixels, and builds
 * the matrices for drawing. Both directions use `halfHeightPerDepth` and the aspect ratio, so they
 * undo each other for points clear of the camera's plane. In all of them z is the depth along the
 * camera's forward axis, in world units.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <cmath>

namespace Engine
{

Camera::Camera() : world(&World::Current())
{
    SetFieldOfView(fieldOfView);
    world->Cameras().Add(this);
}

void Camera::SetFieldOfView(float degrees)
{
    fieldOfView = degrees;
    // Half the visible height at depth 1, cached to spare a tangent per conversion: 90 degrees
    // gives tan(45) = 1. It has to change together with `fieldOfView`.
    halfHeightPerDepth = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
}

Camera::~Camera() { world->Cameras().Remove(this); }

Camera* Camera::Main()
{
    // The first enabled camera on an active object wins, in the order of the world's list.
    for (Camera* camera : World::Current().Cameras().Items())
    {
        if (camera->enabled && camera->GetGameObject().ActiveInHierarchy())
        {
            return camera;
        }
    }
    return nullptr;
}

float Camera::Aspect() const
{
    const int height = world->ScreenHeight();
    return height > 0 ? static_cast<float>(world->ScreenWidth()) / static_cast<float>(height) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    // A screen with no size yet counts as one pixel, which avoids dividing by zero.
    const float width = static_cast<float>(std::max(1, world->ScreenWidth()));
    const float height = static_cast<float>(std::max(1, world->ScreenHeight()));
    return ViewportToWorldPoint({screen.x / width, screen.y / height, screen.z});
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    const float halfHeight = halfHeightPerDepth;
    const float halfWidth = halfHeight * Aspect();
    const float depth = viewport.z;
    // With a half height of 1, aspect 2 and depth 10, viewport (0.75, 0.5) lands at (10, 0, 10) in
    // view space.
    const Vector3 inView{(viewport.x * 2.0f - 1.0f) * halfWidth * depth,
                         (viewport.y * 2.0f - 1.0f) * halfHeight * depth, depth};
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * inView;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const
{
    const Transform& transform = GetTransform();
    const Vector3 inView = Quaternion::Inverse(transform.Rotation()) * (worldPoint - transform.Position());
    const float halfHeight = halfHeightPerDepth;
    const float halfWidth = halfHeight * Aspect();
    // A point in the camera's own plane has no place on screen; keep the numbers finite.
    const float depth = std::fabs(inView.z) > 1e-6f ? inView.z : std::copysign(1e-6f, inView.z);
    // Reverses the example above: 0.5 + 0.5 * 10 / (10 * 2) = 0.75. The z returned is the
    // unadjusted depth, negative for a point behind the camera.
    return {0.5f + 0.5f * inView.x / (depth * halfWidth), 0.5f + 0.5f * inView.y / (depth * halfHeight), inView.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const
{
    const Vector3 viewport = WorldToViewportPoint(worldPoint);
    return {viewport.x * static_cast<float>(world->ScreenWidth()),
            viewport.y * static_cast<float>(world->ScreenHeight()), viewport.z};
}

Matrix4x4 Camera::ViewMatrix() const
{
    const Transform& transform = GetTransform();
    // Unit scale keeps the object's own scale out of the view, as in the point conversions.
    return Matrix4x4::TRS(transform.Position(), transform.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const { return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClip, farClip); }

} // namespace Engine
