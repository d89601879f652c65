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
// Calls `found` with each collider, in creation order, that can be found, is on a layer of the
// mask and passes `overlaps`, until `found` says to stop. A mask of one layer (the common case)
// looks at that layer's colliders only, which are all on it.
template <class Overlaps, class Found> void Visit(int layerMask, Overlaps overlaps, Found found)
{
    World& world = World::Current();
    const unsigned mask = static_cast<unsigned>(layerMask);
    if (mask != 0 && (mask & (mask - 1)) == 0)
    {
        for (Collider* collider : world.CollidersOnLayer(std::countr_zero(mask)))
        {
            if (collider->IsQueryable() && overlaps(*collider) && !found(collider))
            {
                return;
            }
        }
        return;
    }
    for (Collider* collider : world.Colliders().Items())
    {
        if ((Physics::LayerMask(collider->GetGameObject().Layer()) & layerMask) != 0 && collider->IsQueryable() &&
            overlaps(*collider) && !found(collider))
        {
            return;
        }
    }
}

template <class Overlaps> int Query(int layerMask, std::vector<Collider*>& results, Overlaps overlaps)
{
    results.clear();
    Visit(layerMask, overlaps,
          [&](Collider* collider)
          {
              results.push_back(collider);
              return true;
          });
    return static_cast<int>(results.size());
}

template <class Overlaps> Collider* First(int layerMask, Overlaps overlaps)
{
    Collider* first = nullptr;
    Visit(layerMask, overlaps,
          [&](Collider* collider)
          {
              first = collider;
              return false;
          });
    return first;
}

auto SphereTest(const Vector3& center, float radius)
{
    const float r = std::max(0.0f, radius);
    return [center, r](const Collider& collider)
    { return collider.MayTouchSphere(center, r) && collider.OverlapsSphere(center, r); };
}

auto BoxTest(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation)
{
    const Vector3 half{std::max(0.0f, halfExtents.x), std::max(0.0f, halfExtents.y), std::max(0.0f, halfExtents.z)};
    const Quaternion rotation = orientation.Normalized();
    return [center, half, rotation](const Collider& collider)
    { return collider.MayTouchBox(center, half, rotation) && collider.OverlapsBox(center, half, rotation); };
}
} // namespace

int Physics::LayerMask(int layer)
{
    // Built unsigned so that layer 31 (the sign bit) is a plain bit, not an overflow.
    return layer >= 0 && layer < 32 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}

int Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& results)
{
    return Query(layerMask, results, SphereTest(center, radius));
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int layerMask,
                        std::vector<Collider*>& results)
{
    return Query(layerMask, results, BoxTest(center, halfExtents, orientation));
}

Collider* Physics::FirstOverlapSphere(const Vector3& center, float radius, int layerMask)
{
    return First(layerMask, SphereTest(center, radius));
}

Collider* Physics::FirstOverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                   int layerMask)
{
    return First(layerMask, BoxTest(center, halfExtents, orientation));
}

} // namespace Engine
