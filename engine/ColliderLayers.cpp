/*
 * Keeps colliders sorted into per-layer lists and rebuilds them all when either version number
 * differs from the one last seen. The returned reference is to a kept list, whose contents the
 * next rebuild replaces.
 */
#include "engine/ColliderLayers.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"

namespace Engine
{

const std::vector<Collider*>& ColliderLayers::OnLayer(int layer, const Registry<Collider>& all,
                                                      std::uint64_t layersVersion)
{
    if (!known || registryVersion != all.Version() || layersVersionSeen != layersVersion)
    {
        for (std::vector<Collider*>& list : lists)
        {
            list.clear();
        }
        for (Collider* collider : all.Items())
        {
            const int on = collider->GetGameObject().Layer();
            // A collider on a layer outside 0 to 31 goes into no list.
            if (on >= 0 && on < Count)
            {
                lists[on].push_back(collider);
            }
        }
        known = true;
        registryVersion = all.Version();
        layersVersionSeen = layersVersion;
    }
    return lists[layer];
}

} // namespace Engine
