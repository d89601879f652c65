#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Registry.h"
#include "engine/Vector3.h"

#include <cstdint>

namespace Engine
{

// A shape that physics queries can find. There is no simulation: a collider only answers
// whether it overlaps a query sphere or a query box, using its object's transform as it is at
// the moment of the query. Every collider lists itself in the world's collider registry while
// it lives, so queries report colliders in the order they were made.
//
// Shapes follow the object's world position, rotation and lossy scale. A mirrored (negative)
// scale mirrors the shape, which changes only the odd-sided prisms; negative shape sizes count
// as zero.
class Collider : public Component
{
  public:
    // Shapes closer than this count as touching, so that faces placed exactly against each
    // other still meet after rotations and float rounding.
    static constexpr float ContactSlop = 1e-4f;

    explicit Collider(Vector3 center = {});
    ~Collider() override;

    // The shape's centre in the object's own space.
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value)
    {
        center = value;
        ShapeChanged();
    }

    // A disabled collider is never found by a query.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Enabled, on an object that is active in the hierarchy (which a destroyed one never is).
    bool IsQueryable() const { return enabled && GetGameObject().ActiveInHierarchy(); }

    // The cheap first step of every query: false when the shape lies plainly out of reach of a
    // ball or a box, so the exact test below is spared for the few shapes near it.
    bool MayTouchSphere(const Vector3& center, float radius) const;
    bool MayTouchBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation) const;

    // Shape tests in world space; touching counts as overlapping. Query sizes are expected to
    // be non-negative and the orientation a unit quaternion.
    virtual bool OverlapsSphere(const Vector3& center, float radius) const = 0;
    virtual bool OverlapsBox(const Vector3& center, const Vector3& halfExtents,
                             const Quaternion& orientation) const = 0;

  protected:
    // Where the shape's centre sits in the world right now.
    struct Placement
    {
        Vector3 center;
        Quaternion rotation;
        // Lossy scale, signs kept: mirroring matters only to shapes without mirror symmetry.
        Vector3 scale;
    };
    // Kept until the object or a parent moves, or the shape changes.
    const Placement& WorldPlacement() const
    {
        const Placement& at = PlacedCentre();
        if (!rotationKnown)
        {
            WorkOutRotation();
        }
        return at;
    }

    // How far the shape reaches from its centre, in the object's own units, at most.
    virtual float LocalReach() const = 0;
    // Every change of the centre or of a size goes through here, so that what is kept of the
    // shape's place is worked out again.
    void ShapeChanged()
    {
        placementKnown = false;
        localReachKnown = false;
    }

    Vector3 center;

  private:
    // The centre, scale and reach only: the quick step needs no rotation, which is worked out
    // for the exact tests alone.
    const Placement& PlacedCentre() const
    {
        if (!placementKnown || placementVersion != GetTransform().WorldVersion())
        {
            WorkOutPlacement();
        }
        return placement;
    }
    void WorkOutPlacement() const;
    void WorkOutRotation() const;

    // The registry of the world that was current when this collider was made; kept so that the
    // destructor leaves the right world even when another one has become current since.
    Registry<Collider>* registry;
    bool enabled = true;

    mutable Placement placement;
    // How far the shape reaches in the world from placement.center.
    mutable float worldReach = 0.0f;
    mutable float localReach = 0.0f;
    mutable std::uint64_t placementVersion = 0;
    mutable bool placementKnown = false;
    mutable bool rotationKnown = false;
    mutable bool localReachKnown = false;
};

} // namespace Engine
