#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class GameObject;

// Position, rotation and scale of an object relative to its parent, and the object's place in
// the hierarchy. Every object has exactly one. World values are worked out through the parents
// when first asked and kept until this transform or one above it changes, so they always
// reflect the tree as it is right now.
class Transform
{
  public:
    explicit Transform(GameObject& owner) : gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *gameObject; }

    // Local values.
    const Vector3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& p)
    {
        localPosition = p;
        WorldChanged(KnownRotation | KnownScale);
    }
    const Quaternion& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& q)
    {
        localRotation = q;
        WorldChanged(KnownPosition | KnownScale);
    }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& s)
    {
        localScale = s;
        WorldChanged(KnownPosition | KnownRotation);
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World values.
    Vector3 Position() const { return (known & KnownPosition) != 0 ? worldPosition : WorkOutPosition(); }
    void SetPosition(const Vector3& worldPosition);
    Quaternion Rotation() const { return (known & KnownRotation) != 0 ? worldRotation : WorkOutRotation(); }
    void SetRotation(const Quaternion& worldRotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const { return (known & KnownScale) != 0 ? worldScale : WorkOutScale(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns the object by `degrees` about a world axis through its own position.
    void RotateAround(const Vector3& worldAxis, float degrees);
    // The same with the turn given as a rotation in world space, for a turn made once and used
    // every frame.
    void Rotate(const Quaternion& worldTurn);

    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;

    // Hierarchy.
    Transform* Parent() const { return parent; }
    // With `worldPositionStays` the object keeps where it is in the world; otherwise it keeps its
    // local values under the new parent.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // Room for this many children without growing (pooled objects that take children in play).
    void ReserveChildren(int count) { children.reserve(static_cast<size_t>(count)); }
    Transform* GetChild(int index) const { return children[static_cast<size_t>(index)]; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;

    // Grows whenever the world values may have changed: this transform or one above it was
    // moved, turned, scaled or given another parent. What is worked out from them (a collider's
    // place in the world) can be kept until this number moves on.
    std::uint64_t WorldVersion() const { return worldVersion; }

  private:
    friend class GameObject;
    friend class World;
    std::vector<Transform*>& Siblings() const;
    // Forgets the kept world values of the whole tree below and those of this transform that
    // the change touched: its own rotation, say, moves its children but not itself.
    void WorldChanged(unsigned char stillKnown = 0);
    Vector3 WorkOutPosition() const;
    Quaternion WorkOutRotation() const;
    Vector3 WorkOutScale() const;

    // Which world values are worked out and kept.
    enum Known : unsigned char
    {
        KnownPosition = 1,
        KnownRotation = 2,
        KnownScale = 4,
    };

    GameObject* gameObject;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();

    mutable unsigned char known = 0;
    mutable Vector3 worldPosition;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale;
    std::uint64_t worldVersion = 0;
};

} // namespace Engine
