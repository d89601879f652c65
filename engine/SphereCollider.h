#pragma once

#include "engine/Collider.h"

namespace Engine
{

// A ball of `radius` around `center` in the object's local space. A ball stays round under a
// non-uniform scale: its radius grows with the largest scale component.
class SphereCollider : public Collider
{
  public:
    explicit SphereCollider(float radius, Vector3 center = {});

    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }

    // The ball as it sits in the world right now.
    Vector3 WorldCenter() const;
    float WorldRadius() const;

    bool OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const override;
    bool OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents,
                     const Quaternion& orientation) const override;

  protected:
    float LocalReach() const override;

  private:
    float radius;
};

} // namespace Engine
