#pragma once

#include "engine/Mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Lumora
{

// One engine mesh on the graphics card: a vertex array with interleaved position, normal,
// colour, uv and outline direction (attributes 0 to 4), and 32-bit indices. Beside it, the
// mesh's outline fins (see GlMeshCache::Fins), in a vertex array of their own.
struct GlMesh
{
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    unsigned finArray = 0;
    unsigned finBuffer = 0;
    unsigned finIndexBuffer = 0;
    int finIndexCount = 0;
    // Which upload made it, counted from the first: meshes are uploaded in the order a frame
    // first draws them, the same in every run, where their addresses are not.
    unsigned long upload = 0;
};

// Uploads each engine mesh once, the first time it is drawn, keyed by the mesh itself. Meshes
// are shared (one per platform shape), so a level uploads a handful. An entry whose mesh has
// been freed is dropped by Prune, so a new mesh at the same address never shows the old one.
class GlMeshCache
{
  public:
    static constexpr unsigned PositionAttribute = 0;
    static constexpr unsigned NormalAttribute = 1;
    static constexpr unsigned ColorAttribute = 2;
    static constexpr unsigned UvAttribute = 3;
    static constexpr unsigned OutlineAttribute = 4;

    GlMeshCache() = default;
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    // The uploaded mesh; null for a mesh with nothing to draw or broken indices.
    const GlMesh* Get(const Engine::MeshPtr& mesh);
    // Frees the entries of meshes that no longer exist.
    void Prune();
    void Release();
    size_t Count() const { return entries.size(); }
    // How many uploads there have been: a picture made from uploaded meshes still holds while
    // this stays the same (a freed mesh's GL names may come back for another mesh only through
    // an upload).
    unsigned long Uploads() const { return uploads; }

    // Per vertex: the average of the normals of every vertex at the same position, so a
    // flat-shaded corner pushes its outline out diagonally and the outline has no gaps.
    static std::vector<Engine::Vector3> OutlineDirections(const Engine::Mesh& mesh);

    // The outline as fins: one quad for each edge of the mesh, drawn only where the edge lies on
    // the silhouette (one of its faces toward the eye, the other away) and pushed out from
    // there. The rim is all that ever showed of pushing the whole back of the shape out, and
    // the driver no longer fills and depth-tests that back again for it.
    //
    // Every corner has FloatsPerFinCorner floats: the edge end's position (attribute 0), its
    // outline direction (4), the two faces' normals (1, and 2's first three), whether the
    // corner is pushed out (2's fourth: 1 the outer side, 0 the inner one, which stays on the
    // edge) and the edge's middle (3). All four corners of a quad carry the same faces and
    // middle, so they agree on whether the edge is on the silhouette. Faces are matched by
    // their corners' positions, so an edge between flat-shaded faces is shared. An open edge
    // (one face only) has the reverse of its face as the other: a sheet's border is always on
    // its silhouette. An edge between two faces in one plane gets no fin: it never is.
    struct Fins
    {
        std::vector<float> corners;
        std::vector<std::uint32_t> indices;
    };
    static constexpr int FloatsPerFinCorner = 16;
    // For a mesh that IsValid (every index names a vertex).
    static Fins BuildFins(const Engine::Mesh& mesh);

  private:
    struct Entry
    {
        std::weak_ptr<Engine::Mesh> mesh;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        GlMesh gl;
    };

    static bool Upload(const Engine::Mesh& mesh, GlMesh& out);
    static void Free(GlMesh& gl);

    std::unordered_map<const Engine::Mesh*, Entry> entries;
    unsigned long uploads = 0;
};

} // namespace Lumora
