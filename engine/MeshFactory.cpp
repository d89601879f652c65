/*
 * Builds each shape by appending vertices and index triples to a new mesh, then works out its box.
 * Vertices are shared between triangles only where position, normal and uv all agree, so hard
 * edges and texture seams repeat them. Triangle order decides which side is the front, so it has
 * to match the normals written beside it. Prism does the work for Cylinder too, and PrismCorner
 * supplies the corners for both its sides and its caps, which keeps their outlines together.
 */
#include "engine/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine
{

namespace
{
// Corner i at (i + 0.5) steps from +X toward +Z; the face from corner i to corner i + 1 then
// faces (i + 1) steps round.
float Step(int sides) { return 2.0f * Mathf::PI / static_cast<float>(sides); }

// For a square the step is 90 degrees: corner 0 is at 45, corner 1 at 135, and the face between
// them looks toward 90, which is +Z.
float CornerAngle(int sides, int index) { return (static_cast<float>(index) + 0.5f) * Step(sides); }

std::uint32_t Index(size_t value) { return static_cast<std::uint32_t>(value); }

// Appends to all three arrays at once, so they stay equally long as Mesh::IsValid requires.
// Colours are left empty.
void AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal, const Vector2& uv)
{
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

// The order a, b, c sets the front side; swapping any two turns the triangle round.
void AddTriangle(Mesh& mesh, size_t a, size_t b, size_t c)
{
    mesh.indices.push_back(Index(a));
    mesh.indices.push_back(Index(b));
    mesh.indices.push_back(Index(c));
}

// Cap of a prism: a fan around the centre, facing +Y on top and -Y below.
void AddCap(Mesh& mesh, int sides, float radius, float y, bool top)
{
    const Vector3 normal = top ? Vector3::Up() : -Vector3::Up();
    // Fits the cap's circle into the 0 to 1 texture square. With radius 2 the scale is 0.25, so x
    // = 2 lands on u = 1. A zero radius puts every uv at the middle.
    const float uvScale = radius > 0.0f ? 0.5f / radius : 0.0f;
    // The cap adds its own vertices after those already present, because the sides need different
    // normals at the same corners.
    const size_t centre = mesh.positions.size();
    AddVertex(mesh, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    for (int k = 0; k < sides; ++k)
    {
        const Vector3 corner = MeshFactory::PrismCorner(sides, radius, k);
        AddVertex(mesh, {corner.x, y, corner.z}, normal, {0.5f + corner.x * uvScale, 0.5f + corner.z * uvScale});
    }
    for (int k = 0; k < sides; ++k)
    {
        const size_t here = centre + 1 + static_cast<size_t>(k);
        // The modulo joins the last corner back to the first.
        const size_t next = centre + 1 + static_cast<size_t>((k + 1) % sides);
        if (top)
        {
            // Angles run from +X toward +Z, and Cross(+Z, +X) is +Y, so the later corner comes
            // first on top. The bottom reverses the order to face down.
            AddTriangle(mesh, centre, next, here);
        }
        else
        {
            AddTriangle(mesh, centre, here, next);
        }
    }
}
} // namespace

Vector3 MeshFactory::PrismCorner(int sides, float radius, int index)
{
    // Clamped here as well as in Prism, so both agree on the shape when fewer than three sides are
    // asked for.
    sides = std::max(3, sides);
    const float angle = CornerAngle(sides, index);
    return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

MeshPtr MeshFactory::Prism(int sides, float radius, float height, bool smoothSides)
{
    sides = std::max(3, sides);
    auto mesh = std::make_shared<Mesh>("Prism" + std::to_string(sides));
    const float bottom = -0.5f * height;
    const float top = 0.5f * height;
    if (smoothSides)
    {
        // One column of two vertices per corner, shared by the faces either side; the first
        // column is repeated at the end so the texture wraps without a jump.
        const size_t first = mesh->positions.size();
        for (int k = 0; k <= sides; ++k)
        {
            const Vector3 corner = PrismCorner(sides, radius, k);
            const float angle = CornerAngle(sides, k);
            // Points straight out from the axis at the corner itself, so shading blends across the
            // two neighbouring faces.
            const Vector3 normal{std::cos(angle), 0.0f, std::sin(angle)};
            const float u = static_cast<float>(k) / static_cast<float>(sides);
            AddVertex(*mesh, {corner.x, bottom, corner.z}, normal, {u, 0.0f});
            AddVertex(*mesh, {corner.x, top, corner.z}, normal, {u, 1.0f});
        }
        for (int k = 0; k < sides; ++k)
        {
            const size_t b0 = first + 2 * static_cast<size_t>(k);
            const size_t t0 = b0 + 1;
            const size_t b1 = b0 + 2;
            const size_t t1 = b0 + 3;
            // Up along the edge first, then across to the next corner: Cross(up, direction of
            // travel) points outward.
            AddTriangle(*mesh, b0, t0, t1);
            AddTriangle(*mesh, b0, t1, b1);
        }
    }
    else
    {
        // Each face gets four vertices of its own, so its normal is constant and the edges look
        // sharp. A square prism has 16 side vertices plus 5 for each cap, 26 in all.
        for (int k = 0; k < sides; ++k)
        {
            const Vector3 c0 = PrismCorner(sides, radius, k);
            // At the last face this index equals `sides`, a full turn on, which lands on corner 0
            // again apart from rounding.
            const Vector3 c1 = PrismCorner(sides, radius, k + 1);
            // Halfway between the two corner angles, k + 0.5 and k + 1.5 steps.
            const float faceAngle = static_cast<float>(k + 1) * Step(sides);
            const Vector3 normal{std::cos(faceAngle), 0.0f, std::sin(faceAngle)};
            const float u0 = static_cast<float>(k) / static_cast<float>(sides);
            const float u1 = static_cast<float>(k + 1) / static_cast<float>(sides);
            const size_t b0 = mesh->positions.size();
            AddVertex(*mesh, {c0.x, bottom, c0.z}, normal, {u0, 0.0f});
            AddVertex(*mesh, {c1.x, bottom, c1.z}, normal, {u1, 0.0f});
            AddVertex(*mesh, {c1.x, top, c1.z}, normal, {u1, 1.0f});
            AddVertex(*mesh, {c0.x, top, c0.z}, normal, {u0, 1.0f});
            AddTriangle(*mesh, b0, b0 + 3, b0 + 2);
            AddTriangle(*mesh, b0, b0 + 2, b0 + 1);
        }
    }

    AddCap(*mesh, sides, radius, top, true);
    AddCap(*mesh, sides, radius, bottom, false);
    // AddVertex writes the positions directly, so the box is still stale at this point.
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr MeshFactory::Sphere(float radius, int rings, int segments)
{
    // A single band would have both edges at the poles and no triangles at all.
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    auto mesh = std::make_shared<Mesh>("Sphere");
    // One more column than segments: the first is repeated at the end with u = 1, so the texture
    // does not run backwards across the seam.
    const size_t columns = static_cast<size_t>(segments) + 1;
    for (int i = 0; i <= rings; ++i)
    {
        // Runs from 0 at the +Y pole to PI at the -Y pole, so row 0 is the top of the texture.
        const float polar = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j)
        {
            const float around = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 normal{std::sin(polar) * std::cos(around), std::cos(polar),
                                 std::sin(polar) * std::sin(around)};
            AddVertex(*mesh, normal * radius, normal,
                      {static_cast<float>(j) / static_cast<float>(segments),
                       1.0f - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    for (int i = 0; i < rings; ++i)
    {
        for (int j = 0; j < segments; ++j)
        {
            // a and b are neighbours on the upper row, c and d lie below them. With the pole
            // triangles left out, 2 * segments * (rings - 1) remain.
            const size_t a = static_cast<size_t>(i) * columns + static_cast<size_t>(j);
            const size_t b = a + 1;
            const size_t c = a + columns;
            const size_t d = c + 1;
            // The bands touching a pole have one corner squeezed to a point: keep only the
            // triangle that still has an area.
            if (i != 0)
            {
                AddTriangle(*mesh, a, b, c);
            }
            if (i != rings - 1)
            {
                AddTriangle(*mesh, b, d, c);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr MeshFactory::Cylinder(float radius, float height, int segments)
{
    // The minimum of three segments comes from Prism, which also names the mesh by its side count;
    // that name is replaced below.
    MeshPtr mesh = Prism(segments, radius, height, true);
    mesh->SetName("Cylinder");
    return mesh;
}

MeshPtr MeshFactory::Quad(float width, float height)
{
    auto mesh = std::make_shared<Mesh>("Quad");
    const float x = 0.5f * width;
    const float y = 0.5f * height;
    const Vector3 normal{0.0f, 0.0f, -1.0f};
    AddVertex(*mesh, {-x, -y, 0.0f}, normal, {0.0f, 0.0f});
    AddVertex(*mesh, {x, -y, 0.0f}, normal, {1.0f, 0.0f});
    AddVertex(*mesh, {x, y, 0.0f}, normal, {1.0f, 1.0f});
    AddVertex(*mesh, {-x, y, 0.0f}, normal, {0.0f, 1.0f});
    // From corner 0, going up and then right gives Cross(+Y, +X) = -Z, the same way as the normal.
    AddTriangle(*mesh, 0, 3, 1);
    AddTriangle(*mesh, 1, 3, 2);
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr MeshFactory::Ring(float innerRadius, float outerRadius, int segments)
{
    segments = std::max(3, segments);
    innerRadius = std::max(0.0f, innerRadius);
    // Radii in the wrong order are swapped, so 3 and 1 build the same ring as 1 and 3.
    if (innerRadius > outerRadius)
    {
        std::swap(innerRadius, outerRadius);
    }
    auto mesh = std::make_shared<Mesh>("Ring");
    const Vector3 normal{0.0f, 0.0f, -1.0f};
    // Scaled by the outer radius, so the texture lies flat across the ring rather than wrapping
    // around it.
    const float uvScale = outerRadius > 0.0f ? 0.5f / outerRadius : 0.0f;
    for (int j = 0; j <= segments; ++j)
    {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const Vector3 inner{innerRadius * c, innerRadius * s, 0.0f};
        const Vector3 outer{outerRadius * c, outerRadius * s, 0.0f};
        AddVertex(*mesh, inner, normal, {0.5f + inner.x * uvScale, 0.5f + inner.y * uvScale});
        AddVertex(*mesh, outer, normal, {0.5f + outer.x * uvScale, 0.5f + outer.y * uvScale});
    }
    for (int j = 0; j < segments; ++j)
    {
        // Vertices alternate inner, outer for each angle, so the next pair starts two further on.
        const size_t i0 = 2 * static_cast<size_t>(j);
        const size_t o0 = i0 + 1;
        const size_t i1 = i0 + 2;
        const size_t o1 = i0 + 3;
        AddTriangle(*mesh, o0, i0, o1);
        // In a disc i0 and i1 are both at the centre, so this triangle would have no area; one per
        // segment is enough.
        if (innerRadius > 0.0f)
        {
            AddTriangle(*mesh, i0, i1, o1);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace Engine
