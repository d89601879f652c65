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
bool Eligible(const Collider& collider, int layerMask)
{
    return (Physics::LayerMask(collider.GetGameObject().Layer()) & layerMask) != 0 && collider.IsQueryable();
}

// The colliders a query must look at: those of its one layer when it asks for one (the common
// case), else all of them. Either way in creation order.
const std::vector<Collider*>& Candidates(int layerMask)
{
    World& world = World::Current();
    const unsigned mask = static_cast<unsigned>(layerMask);
    if (mask != 0 && (mask & (mask - 1)) == 0)
    {
        return world.CollidersOnLayer(std::countr_zero(mask));
    }
    return world.Colliders().Items();
}
} // namespace

int Physics::LayerMask(int layer)
{
    // Built unsigned so that layer 31 (the sign bit) is a plain bit, not an overflow.
    return layer >= 0 && layer < 32 ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}

int Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& results)
{
    results.clear();
    const float r = std::max(0.0f, radius);
    for (Collider* collider : Candidates(layerMask))
    {
        if (Eligible(*collider, layerMask) && collider->MayTouchSphere(center, r) &&
            collider->OverlapsSphere(center, r))
        {
            results.push_back(collider);
        }
    }
    return static_cast<int>(results.size());
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int layerMask,
                        std::vector<Collider*>& results)
{
    results.clear();
    const Vector3 half{std::max(0.0f, halfExtents.x), std::max(0.0f, halfExtents.y), std::max(0.0f, halfExtents.z)};
    const Quaternion rotation = orientation.Normalized();
    for (Collider* collider : Candidates(layerMask))
    {
        if (Eligible(*collider, layerMask) && collider->MayTouchBox(center, half, rotation) &&
            collider->OverlapsBox(center, half, rotation))
        {
            results.push_back(collider);
        }
    }
    return static_cast<int>(results.size());
}

} // namespace Engine
