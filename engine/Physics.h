#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

#include <vector>

namespace Engine
{

class Collider;

// Overlap queries over the current world's colliders. There is no simulation.
//
// A query clears `results`, then appends every collider that is enabled, sits on an object
// that is active in the hierarchy and not destroyed, is on a layer whose bit (1 << layer) is in
// `layerMask`, and overlaps the query shape (touching counts). Colliders come in the order
// they were created, so "the first one found" means the same collider every time. The count
// of results is returned. Nothing is allocated once `results` has room for the answer.
// Objects on layers outside 0..31 have no bit and are never found. Negative query sizes count
// as zero.
class Physics
{
  public:
    static constexpr int AllLayers = ~0;

    // The mask that holds just `layer` (0 for a layer outside 0..31).
    static int LayerMask(int layer);

    static int OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& results);
    static int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                          int layerMask, std::vector<Collider*>& results);

    // The first collider in creation order that the query above would list, or null: for the
    // callers that look only at the front of the list, without testing the rest.
    static Collider* FirstOverlapSphere(const Vector3& center, float radius, int layerMask);
    static Collider* FirstOverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                     int layerMask);
};

} // namespace Engine
