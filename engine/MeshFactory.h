#pragma once

#include "engine/Mesh.h"

namespace Engine
{

// The procedural meshes of the game: platform prisms, the ball, coins, sprites and the landing
// circle. Every mesh is centred on its local origin, so an object's position is the middle of
// what it shows (the platforms rely on that: half the body's height is its top face).
class MeshFactory
{
  public:
    // A regular n-gon in the local XZ plane, extruded along Y from -height/2 to +height/2.
    // `radius` is the distance from the axis to each corner. Corner i sits at the angle
    // (i + 0.5) * 360 / n degrees, measured from +X toward +Z, so a face (not a corner) always
    // faces +X and a square faces +X, +Z, -X and -Z. These are the corners of PrismCollider,
    // so what the player sees is what the ball hits. Sides are flat-shaded, or smooth for a
    // many-sided circle.
    static MeshPtr Prism(int sides, float radius, float height, bool smoothSides = false);
    // Corner `index` of that n-gon at height 0.
    static Vector3 PrismCorner(int sides, float radius, int index);

    // A latitude/longitude sphere: `rings` bands from pole to pole, `segments` around.
    static MeshPtr Sphere(float radius, int rings, int segments);
    // A smooth-sided prism with its axis along Y (coins).
    static MeshPtr Cylinder(float radius, float height, int segments);

    // A sprite's rectangle in the local XY plane, centred, facing local -Z: seen from a camera
    // looking along +Z it shows its front with uv (0, 0) at the bottom left. Turned to Euler
    // angles (90, 0, 0) it lies flat and faces up (+Y).
    static MeshPtr Quad(float width, float height);
    // A flat ring in the same plane and facing as Quad (the landing circle); an inner radius
    // of 0 gives a disc.
    static MeshPtr Ring(float innerRadius, float outerRadius, int segments);
};

} // namespace Engine
