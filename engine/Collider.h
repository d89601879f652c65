#pragma once

#include "engine/Component.h"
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

    Collider();
    ~Collider() override;

    // A disabled collider is never found by a query.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Enabled, on an object that is not destroyed and is active in the hierarchy.
    bool IsQueryable() const;

    // The cheap first step of every query: false when the shape lies plainly out of reach of a
    // ball, so the exact test below is spared for the few shapes near it.
    bool MayTouchSphere(const Vector3& center, float radius) const;

    // Shape tests in world space; touching counts as overlapping. Query sizes are expected to
    // be non-negative and the orientation a unit quaternion.
    virtual bool OverlapsSphere(const Vector3& center, float radius) const = 0;
    virtual bool OverlapsBox(const Vector3& center, const Vector3& halfExtents,
                             const Quaternion& orientation) const = 0;

  protected:
    // Where a shape with the given local centre sits in the world right now.
    struct Placement
    {
        Vector3 center;
        Quaternion rotation;
        // Lossy scale, signs kept: mirroring matters only to shapes without mirror symmetry.
        Vector3 scale;
    };
    // Kept until the object or a parent moves, or the centre asked for changes.
    Placement WorldPlacement(const Vector3& localCenter) const;

    // The shape's centre in the object's own space, and how far the shape reaches from it in
    // those units at most.
    virtual Vector3 LocalCenter() const = 0;
    virtual float LocalReach() const = 0;

  private:
    // The registry of the world that was current when this collider was made; kept so that the
    // destructor leaves the right world even when another one has become current since.
    Registry<Collider>* registry;
    bool enabled = true;

    mutable Placement placement;
    mutable Vector3 placementCenter;
    mutable std::uint64_t placementVersion = 0;
    mutable bool placementKnown = false;
};

} // namespace Engine
