/*
 * Looks up the filter and its mesh anew on each call, so nothing is cached here and a swapped
 * filter or mesh shows in the next bounds.
 */
#include "engine/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/MeshFilter.h"

namespace Engine
{

Bounds MeshRenderer::WorldBounds() const
{
    const MeshFilter* filter = GetMeshFilter();
    if (filter == nullptr || !filter->SharedMesh())
    {
        return Bounds(GetTransform().Position(), Vector3::Zero());
    }
    return TransformBounds(filter->SharedMesh()->GetBounds());
}

MeshFilter* MeshRenderer::GetMeshFilter() const { return GetGameObject().GetComponent<MeshFilter>(); }

} // namespace Engine
