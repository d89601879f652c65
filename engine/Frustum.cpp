#include "engine/Frustum.h"

#include <cmath>

namespace Engine
{

Frustum Frustum::FromViewProjection(const Matrix4x4& viewProjection)
{
    // A point is inside when -w <= x, y, z <= w in clip space; each inequality is a plane made
    // of the matrix's bottom row plus or minus one of the others.
    const Matrix4x4& m = viewProjection;
    Frustum frustum;
    for (int i = 0; i < 6; ++i)
    {
        const int row = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        Vector3 normal(m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1), m(3, 2) + sign * m(row, 2));
        float distance = m(3, 3) + sign * m(row, 3);
        const float length = normal.Magnitude();
        if (length > 0.0f)
        {
            normal = normal / length;
            distance /= length;
        }
        frustum.planes[i] = {normal, distance};
    }
    return frustum;
}

bool Frustum::Overlaps(const Bounds& box, float margin) const
{
    const Vector3 extents = box.Extents();
    for (const Plane& plane : planes)
    {
        const float reach = std::fabs(plane.normal.x) * extents.x + std::fabs(plane.normal.y) * extents.y +
                            std::fabs(plane.normal.z) * extents.z;
        if (Vector3::Dot(plane.normal, box.center) + plane.distance < -(reach + margin))
        {
            return false;
        }
    }
    return true;
}

} // namespace Engine
