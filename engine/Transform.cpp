/*
 * Keeps local values as the truth and derives world values from them on demand, marking each kept
 * result with a bit in `known`. Local setters clear the affected bits through WorldChanged, and
 * world setters convert to local values first and then use the local setters. SetParent and the
 * sibling methods edit the child list of the parent, or the scene's roots for an object without
 * one.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

#include <algorithm>

namespace Engine
{

// `stillKnown` spares bits of this transform only; children are called with 0 and forget
// everything. SetLocalRotation passes 1 | 4 = 5, so only this transform's own rotation bit (2) is
// cleared.
void Transform::WorldChanged(unsigned char stillKnown)
{
    known &= stillKnown;
    ++worldVersion;
    for (Transform* child : children)
    {
        child->WorldChanged();
    }
}

Vector3 Transform::WorkOutPosition() const
{
    worldPosition = parent != nullptr ? parent->TransformPoint(localPosition) : localPosition;
    known |= KnownPosition;
    return worldPosition;
}

void Transform::SetPosition(const Vector3& position)
{
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::WorkOutRotation() const
{
    // Normalizing keeps rounding errors from building up down a deep chain.
    worldRotation = parent != nullptr ? (parent->Rotation() * localRotation).Normalized() : localRotation;
    known |= KnownRotation;
    return worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation)
{
    // Solves parent * local = world for the local rotation.
    SetLocalRotation(parent != nullptr ? (Quaternion::Inverse(parent->Rotation()) * rotation).Normalized() : rotation);
}

Vector3 Transform::WorkOutScale() const
{
    worldScale = parent != nullptr ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
    known |= KnownScale;
    return worldScale;
}

void Transform::RotateAround(const Vector3& worldAxis, float degrees)
{
    Rotate(Quaternion::AngleAxis(degrees, worldAxis));
}

// The turn stands on the left so that it acts in world axes; on the right it would turn about the
// object's own axes.
void Transform::Rotate(const Quaternion& worldTurn) { SetRotation((worldTurn * Rotation()).Normalized()); }

Vector3 Transform::TransformPoint(const Vector3& localPoint) const
{
    // Scale, then rotation, then offset: unrotated, with scale 2 and position (1, 0, 0), the point
    // (1, 0, 0) becomes (3, 0, 0).
    const Vector3 p = localRotation * Vector3::Scale(localScale, localPoint) + localPosition;
    return parent != nullptr ? parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const
{
    // Undoes TransformPoint in reverse, outermost parent first. An axis scaled to 0 cannot be
    // undone and yields 0.
    const Vector3 inParent = parent != nullptr ? parent->InverseTransformPoint(worldPoint) : worldPoint;
    const Vector3 unrotated = Quaternion::Inverse(localRotation) * (inParent - localPosition);
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, localScale.x), safeDivide(unrotated.y, localScale.y),
            safeDivide(unrotated.z, localScale.z)};
}

std::vector<Transform*>& Transform::Siblings() const
{
    return parent != nullptr ? parent->children : gameObject->GetScene().roots;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    // A parent from its own subtree would close a loop, and the walks up and down the tree would
    // not end.
    if (newParent == parent || newParent == this || (newParent != nullptr && newParent->IsChildOf(this)))
    {
        return;
    }
    // The world values must be read before the parent changes, since they are derived through it.
    const Vector3 keptPosition = Position();
    const Quaternion keptRotation = Rotation();
    const Vector3 keptScale = LossyScale();
    const bool wasActive = gameObject->ActiveInHierarchy();

    auto& oldSiblings = Siblings();
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
    parent = newParent;
    if (parent == nullptr)
    {
        // A detached object joins the roots of the scene it was in.
        gameObject->GetScene().roots.push_back(this);
    }
    else
    {
        parent->children.push_back(this);
        gameObject->MoveToScene(parent->GetGameObject().GetScene());
    }
    WorldChanged();
    gameObject->RefreshActivity();

    if (worldPositionStays)
    {
        SetPosition(keptPosition);
        SetRotation(keptRotation);
        const Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3::One();
        auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        SetLocalScale({safeDivide(keptScale.x, parentScale.x), safeDivide(keptScale.y, parentScale.y),
                       safeDivide(keptScale.z, parentScale.z)});
    }
    gameObject->HierarchyActivityChanged(wasActive);
}

int Transform::GetSiblingIndex() const
{
    const auto& siblings = Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    // The index counts places with this object already taken out: moving A to 1 in A, B, C gives
    // B, A, C. Out-of-range values are clamped.
    auto& siblings = Siblings();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size())); }

bool Transform::IsChildOf(const Transform* other) const
{
    // The walk starts at this transform, so it counts as its own child; null gives false.
    for (const Transform* t = this; t != nullptr; t = t->parent)
    {
        if (t == other)
        {
            return true;
        }
    }
    return false;
}

} // namespace Engine
