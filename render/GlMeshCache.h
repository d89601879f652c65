#pragma once

#include "engine/Mesh.h"

#include <memory>
#include <unordered_map>

namespace Lumora
{

// One engine mesh on the graphics card: a vertex array with interleaved position, normal,
// colour, uv and outline direction (attributes 0 to 4), and 32-bit indices.
struct GlMesh
{
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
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
