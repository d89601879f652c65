#pragma once

#include "engine/Collider.h"

namespace Engine
{

// A box of full size `size` centred on `center` in the object's local space, turned with the
// object and stretched by its scale.
class BoxCollider : public Collider
{
  public:
    explicit BoxCollider(Vector3 size, Vector3 center = {});

    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value)
    {
        size = value;
        ShapeChanged();
    }

    // The box as it sits in the world right now.
    Vector3 WorldCenter() const;
    Vector3 WorldHalfExtents() const;
    Quaternion WorldRotation() const;

    bool OverlapsSphere(const Vector3& sphereCenter, float radius) const override;
    bool OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents,
                     const Quaternion& orientation) const override;

    // Plain shape tests shared with the other colliders; touching counts.
    // Closest point of the box to the sphere's centre, compared with the radius.
    static bool BoxTouchesSphere(const Vector3& boxCenter, const Vector3& halfExtents, const Quaternion& rotation,
                                 const Vector3& sphereCenter, float radius);
    // Separating axes: the three face normals of each box and the nine cross products of their
    // edge directions.
    static bool BoxTouchesBox(const Vector3& centerA, const Vector3& halfA, const Quaternion& rotationA,
                              const Vector3& centerB, const Vector3& halfB, const Quaternion& rotationB);

  protected:
    float LocalReach() const override;

  private:
    Vector3 size;
};

} // namespace Engine
