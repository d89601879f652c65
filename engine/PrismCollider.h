#pragma once

#include "engine/Collider.h"
#include "engine/Vector2.h"

#include <vector>

namespace Engine
{

// A regular polygon extruded into a solid, the shape of every platform body: `sides` corners on
// a circle of `radius` in the local XZ plane, extruded along local Y to a total `height`, all
// centred on `center`. A round platform is a prism with many sides (32 keep it within a
// fifth of a percent of the circle).
//
// Corner i sits at the angle (i + 0.5) * 360 / sides degrees, measured from +X toward +Z, so a
// face (not a corner) always faces +X: a square has its faces toward ±X and ±Z, a hexagon has
// faces toward ±X and corners toward ±Z. Meshes drawn for the platforms use Corner() so that
// what the player sees is what the ball hits.
class PrismCollider : public Collider
{
  public:
    // Fewer than three sides make no solid; they are raised to three.
    PrismCollider(int sides, float radius, float height, Vector3 center = {});

    int Sides() const { return sides; }
    void SetSides(int value);
    float Radius() const { return radius; }
    void SetRadius(float value)
    {
        radius = value;
        ShapeChanged();
    }
    float Height() const { return height; }
    void SetHeight(float value)
    {
        height = value;
        ShapeChanged();
    }

    // Corner `index` of a polygon with `sides` corners on a circle of `radius`, on the XZ plane.
    static Vector3 Corner(int sides, float radius, int index);

    bool OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const override;
    bool OverlapsBox(const Vector3& boxCenter, const Vector3& halfExtents,
                     const Quaternion& orientation) const override;

  protected:
    float LocalReach() const override;

  private:
    // The prism in its own frame (world-sized, turned back by the object's rotation).
    struct Frame
    {
        Placement at;
        // Corner i is (cornerX * unitCorners[i].x, cornerZ * unitCorners[i].y); signs follow
        // the scale, so a mirrored object mirrors its polygon.
        float cornerX;
        float cornerZ;
        float halfHeight;
        // +1 when the corners run counter-clockwise (from +X toward +Z), -1 when mirrored, 0
        // when squashed flat.
        float winding;
    };
    Frame MakeFrame() const;
    Vector2 CornerIn(const Frame& frame, int index) const;

    int sides;
    float radius;
    float height;
    // Corners on the unit circle, worked out once rather than at every query.
    std::vector<Vector2> unitCorners;
};

} // namespace Engine
