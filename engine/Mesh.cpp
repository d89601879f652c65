/*
 * Keeps a mesh's box in step with its positions and checks that its arrays fit together before
 * use.
 */
#include "engine/Mesh.h"

namespace Engine
{

void Mesh::SetPositions(std::vector<Vector3> value)
{
    positions = std::move(value);
    RecalculateBounds();
}

void Mesh::RecalculateBounds()
{
    if (positions.empty())
    {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: positions with x from 5 to 7
    // give 5 to 7, not 0 to 7.
    Vector3 lo = positions[0];
    Vector3 hi = positions[0];
    for (const Vector3& p : positions)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

bool Mesh::IsValid() const
{
    const size_t count = positions.size();
    // Normals are required, so leaving them empty fails unless there are no vertices.
    if (normals.size() != count || (!colors.empty() && colors.size() != count) ||
        (!uvs.empty() && uvs.size() != count) || indices.size() % 3 != 0)
    {
        return false;
    }
    for (std::uint32_t index : indices)
    {
        if (index >= count)
        {
            return false;
        }
    }
    return true;
}

} // namespace Engine
