#pragma once

#include "engine/Bounds.h"
#include "engine/Matrix4x4.h"

namespace Engine
{

// The six planes of what a camera sees, taken from its projection times view matrix. Drawing
// asks it which boxes can show at all, so the platforms waiting far above the screen and those
// left below it are never handed to the driver.
class Frustum
{
  public:
    static Frustum FromViewProjection(const Matrix4x4& viewProjection);

    // False only when the box lies wholly outside one plane. `margin` (world units) widens every
    // plane, for what is drawn a little past a mesh's box, such as its outline.
    bool Overlaps(const Bounds& box, float margin = 0.0f) const;

  private:
    struct Plane
    {
        Vector3 normal;
        float distance = 0.0f;
    };

    // Left, right, bottom, top, near, far; normals point inward and have unit length.
    Plane planes[6];
};

} // namespace Engine
