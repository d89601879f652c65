#include "engine/Physics.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <bit>

namespace Engine
{

namespace
{
// Every query: the colliders in creation order that can be found, are on a layer of the mask and
// pass `overlaps`. A mask of one layer (the common case) looks at that layer's colliders only,
// which are all on it.
template <class Overlaps> int Query(int layerMask, std::vector<Collider*>& results, Overlaps overlaps)
{
    results.clear();
    World& world = World::Current();
    const unsigned mask = static_cast<unsigned>(layerMask);
    if (mask != 0 && (mask & (mask - 1)) == 0)
    {
        for (Collider* collider : world.CollidersOnLayer(std::countr_zero(mask)))
        {
            if (collider->IsQueryable() && overlaps(*collider))
            {
                results.push_back(collider);
            }
        }
        return static_cast<int>(results.size());
    }
    for (Collider* collider : world.Colliders().Items())
    {
        if ((Physics::LayerMask(collider->GetGameObject().Layer()) & layerMask) != 0 && collider->IsQueryable() &&
            overlaps(*collider))
        {
            results.push_back(collider);
        }
    }
    return static_cast<int>(results.size());
}
} // namespace

int Physics::LayerMask(int layer)
{
    // Built unsigned so that layer 31 (the sign bit) is a plain bit, not an overflow.
    return layer >= 0 && layer < 32 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}

int Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& results)
{
    const float r = std::max(0.0f, radius);
    return Query(layerMask, results,
                 [&](const Collider& collider)
                 { return collider.MayTouchSphere(center, r) && collider.OverlapsSphere(center, r); });
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int layerMask,
                        std::vector<Collider*>& results)
{
    const Vector3 half{std::max(0.0f, halfExtents.x), std::max(0.0f, halfExtents.y), std::max(0.0f, halfExtents.z)};
    const Quaternion rotation = orientation.Normalized();
    return Query(layerMask, results,
                 [&](const Collider& collider) {
                     return collider.MayTouchBox(center, half, rotation) &&
                            collider.OverlapsBox(center, half, rotation);
                 });
}

} // namespace Engine
