#pragma once

#include "engine/Registry.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Collider;

// The world's colliders sorted by layer, each layer in creation order, so that a query that
// looks on one layer (the ball asking for coins, the recycler for platforms) passes over only
// that layer's colliders. Worked out again on the first query after a collider was made or
// freed or an object changed its layer.
class ColliderLayers
{
  public:
    static constexpr int Count = 32;

    // The colliders of `all` on `layer` (0..31).
    const std::vector<Collider*>& OnLayer(int layer, const Registry<Collider>& all, std::uint64_t layersVersion);

  private:
    std::vector<Collider*> lists[Count];
    bool known = false;
    std::uint64_t registryVersion = 0;
    std::uint64_t layersVersionSeen = 0;
};

} // namespace Engine
