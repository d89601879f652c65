#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector3.h"

namespace Engine
{

class World;

// A perspective camera. It looks along its object's local +Z with local +Y up (+X is to the
// right on screen); the game's camera stands at negative z looking toward the platforms at
// z = 0. The camera's position and rotation count, its scale does not.
//
// Screen points are in pixels with the origin at the bottom left; viewport points run from 0
// (left, bottom) to 1 (right, top). In both, z is the depth in front of the camera, measured
// along its forward axis.
class Camera : public Component
{
  public:
    Camera();
    ~Camera() override;

    // The first enabled camera on an active object, in creation order; null when none.
    static Camera* Main();

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Vertical, in degrees.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return nearClip; }
    void SetNearClip(float value) { nearClip = value; }
    float FarClip() const { return farClip; }
    void SetFarClip(float value) { farClip = value; }
    Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }

    // Width over height of the world's screen.
    float Aspect() const;

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // World to view space (left-handed, looking along +Z).
    Matrix4x4 ViewMatrix() const;
    // View space to OpenGL clip space for the current aspect.
    Matrix4x4 ProjectionMatrix() const;

  private:
    World* world;
    bool enabled = true;
    float fieldOfView = 60.0f;
    // Half the view's height at one unit of depth, worked out when the field of view is set:
    // the pointer and the ball's fall ask for it every frame.
    float halfHeightPerDepth = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

} // namespace Engine
