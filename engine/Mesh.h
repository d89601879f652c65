#pragma once

#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

// Triangles to draw, in the object's local space. Meshes are shared between objects (the
// platform pools share one mesh per shape), so they are handled as MeshPtr.
//
// Each vertex has a position and a normal; colours and uvs are optional (empty, or one per
// vertex). Every three indices make a triangle (a, b, c) whose front is the side that
// Cross(b - a, c - a) points to; in our left-handed view that front winds clockwise on screen.
//
// The fields are open so that a mesh can be built in place; whoever changes `positions`
// directly calls RecalculateBounds. SetPositions does that itself.
class Mesh
{
  public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    const std::vector<Vector3>& Positions() const { return positions; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<Vector2>& Uvs() const { return uvs; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }

    void SetPositions(std::vector<Vector3> value);
    void SetNormals(std::vector<Vector3> value) { normals = std::move(value); }
    void SetColors(std::vector<Color> value) { colors = std::move(value); }
    void SetUvs(std::vector<Vector2> value) { uvs = std::move(value); }
    void SetIndices(std::vector<std::uint32_t> value) { indices = std::move(value); }

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }

    // The local box around every position (empty at the origin for a mesh without vertices).
    const Bounds& GetBounds() const { return bounds; }
    void RecalculateBounds();

    // True when every attribute array matches the vertex count and every index names a vertex.
    bool IsValid() const;

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

  private:
    Bounds bounds;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace Engine
