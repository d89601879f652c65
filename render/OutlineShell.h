#pragma once

#include "engine/Mesh.h"
#include "engine/Vector3.h"

#include <cstdint>
#include <vector>

namespace Lumora
{

// What the outline pass draws of one mesh. The outline is the mesh's back pushed outward, and
// only its rim shows past the silhouette; yet the driver rasterises and depth-tests all of it.
// Here each flat cap built as a fan (a prism's top and bottom) is cut into a band along the
// cap's edge, a ring inside it and a core: from most places the ring and the core lie wholly
// behind the same mesh's own front, where no sample of theirs can pass the depth test, and the
// frame leaves them out (HiddenCores). The band keeps each edge of the cap whole, and every cut
// lies on the pushed triangle it came from, so what does show is drawn by the same edges.
//
// A point is known to be hidden when the segment from the eye to it passes through a simple
// convex body inside the mesh (its own planes when it has few, else a slab and a cylinder or a
// ball): the ray then meets the mesh's front first. Only closed convex meshes get such a body;
// every other mesh is drawn whole.
class OutlineShell
{
  public:
    // Per vertex: a first corner (3) and its outline direction (3), a second corner (3) and its
    // direction (3), how far toward the second the vertex lies (1), and which part it belongs
    // to (1): 0 always drawn, k the part whose bit k - 1 HiddenCores sets.
    static constexpr int FloatsPerVertex = 14;
    // Parts fit a float's whole numbers in a mask.
    static constexpr int MaxParts = 20;

    // `directions` are the mesh's outline directions, one per vertex.
    static OutlineShell Build(const Engine::Mesh& mesh, const std::vector<Engine::Vector3>& directions);

    const std::vector<float>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    int PartCount() const { return static_cast<int>(parts.size()); }
    bool HasInnerBody() const { return body.valid; }

    // Bit k - 1 set for each part k that lies behind the mesh's own front, seen from `eye` (in
    // the mesh's coordinates), even with each of its points moved by up to `reach` (the push
    // and a margin for depth precision, in the same units).
    std::uint32_t HiddenParts(const Engine::Vector3& eye, float reach) const;
    // Whether the segment from `eye` to `point` passes through the inner body shrunk by `inset`.
    bool Hides(const Engine::Vector3& eye, const Engine::Vector3& point, float inset) const;

  private:
    struct Plane
    {
        Engine::Vector3 normal;
        // Inside: Dot(normal, x) <= offset.
        float offset = 0.0f;
    };
    struct InnerBody
    {
        bool valid = false;
        std::vector<Plane> planes;
        // A ball (mask 1, 1, 1) or an upright cylinder (mask 1, 0, 1); radius 0 for none.
        Engine::Vector3 roundCentre;
        Engine::Vector3 roundMask;
        float roundRadius = 0.0f;
    };
    // The points whose hull holds a part before its push.
    struct Part
    {
        std::vector<Engine::Vector3> hull;
        // A part whose hull holds this one: it is hidden whenever that one is.
        int inside = -1;
    };

    static InnerBody FindInnerBody(const Engine::Mesh& mesh);

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Part> parts;
    InnerBody body;
};

} // namespace Lumora
