/*
 * Turns engine meshes into GL buffers on demand and derives the geometry for their outlines. Get
 * looks a mesh up by address and, when there is no entry that still fits, has Upload interleave
 * its vertices and add the fins; both the vertices and the fins take their push direction from
 * OutlineDirections. The entries own the GL names and Free is where these are given back, so an
 * entry must pass through it before it is erased. Uploading and freeing need the GL context to be
 * current, and that includes the destructor.
 */
#include "render/GlMeshCache.h"

#include "render/GlApi.h"

#include <cmath>
#include <map>
#include <tuple>

namespace Lumora
{

using namespace Engine;

namespace
{
// Position 3, normal 3, colour 4, uv 2 and outline 3 make 15; the offsets in Upload must follow
// the same layout.
constexpr int FloatsPerVertex = 15;

// Positions are matched after rounding to a tenth of a millimetre: seams built from the same
// formula can differ in the last bits.
using PositionKey = std::tuple<long, long, long>;

// Faces whose normals differ by less than a quarter of a degree count as one plane.
constexpr float CoplanarTolerance = 1e-5f;
// For example, 1.00001 and 1.00002 both become 10000 and so count as one place.
PositionKey KeyOf(const Vector3& p)
{
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
}
} // namespace

GlMeshCache::~GlMeshCache() { Release(); }

// Works in two passes, since a vertex's direction is known only after every vertex at its position
// has been added. A cube corner with normals along x, y and z sums to (1, 1, 1), which is scaled
// to about 0.577 on each axis.
std::vector<Vector3> GlMeshCache::OutlineDirections(const Mesh& mesh)
{
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<Vector3>& normals = mesh.Normals();
    const auto key = KeyOf;
    std::map<PositionKey, Vector3> sums;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3 n = i < normals.size() ? normals[i] : Vector3::Zero();
        Vector3& sum = sums[key(positions[i])];
        sum = sum + n;
    }
    std::vector<Vector3> directions(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3 sum = sums[key(positions[i])];
        const float length = sum.Magnitude();
        // Normals that cancel out leave no direction to scale, so such a vertex gets zero and is
        // not pushed out, instead of dividing by almost nothing.
        directions[i] = length > 1e-6f ? sum * (1.0f / length) : Vector3::Zero();
    }
    return directions;
}

// First gathers the edges with the normals of the faces beside them, then writes four corners and
// six indices for each edge that can be on a silhouette.
GlMeshCache::Fins GlMeshCache::BuildFins(const Mesh& mesh)
{
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<std::uint32_t>& indices = mesh.Indices();
    const std::vector<Vector3> outline = OutlineDirections(mesh);
    struct Edge
    {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        Vector3 faces[2];
        int faceCount = 0;
    };
    // Edges in the order the triangles first name them, so the same mesh gives the same fins.
    std::map<std::pair<PositionKey, PositionKey>, size_t> byEnds;
    std::vector<Edge> edges;
    auto addFace = [&](std::uint32_t a, std::uint32_t b, const Vector3& normal)
    {
        PositionKey ka = KeyOf(positions[a]);
        PositionKey kb = KeyOf(positions[b]);
        // Ends that round to the same position make an edge with no length, which needs no fin.
        if (ka == kb)
        {
            return;
        }
        // Neighbouring triangles usually run along their shared edge in opposite directions.
        // Sorting the ends brings both to one key, and the indices are swapped along with the keys
        // so that each still belongs to its end.
        if (kb < ka)
        {
            std::swap(ka, kb);
            std::swap(a, b);
        }
        // The stored value is the place the new edge is about to take in the list; if the key is
        // already there, the map is left as it is and the earlier place is used.
        auto [found, added] = byEnds.try_emplace({ka, kb}, edges.size());
        if (added)
        {
            edges.push_back({a, b, {normal, Vector3::Zero()}, 1});
            return;
        }
        Edge& edge = edges[found->second];
        if (edge.faceCount == 1)
        {
            edge.faces[1] = normal;
        }
        // A third face on one edge makes no silhouette of its own: the first two decide.
        ++edge.faceCount;
    };
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        // The face normal comes from the triangle's winding, not from the mesh's stored normals,
        // which may be smoothed across faces.
        const Vector3 cross = Vector3::Cross(positions[i[1]] - positions[i[0]], positions[i[2]] - positions[i[0]]);
        // The comparison below is negated so that a length that is not a number is skipped as
        // well.
        const float length = cross.Magnitude();
        // A triangle with no area faces nowhere; the edges it names belong to its neighbours.
        if (!(length > 1e-12f))
        {
            continue;
        }
        const Vector3 normal = cross * (1.0f / length);
        addFace(i[0], i[1], normal);
        addFace(i[1], i[2], normal);
        addFace(i[2], i[0], normal);
    }

    Fins fins;
    fins.corners.reserve(edges.size() * 4 * FloatsPerFinCorner);
    fins.indices.reserve(edges.size() * 6);
    for (const Edge& edge : edges)
    {
        const Vector3 first = edge.faces[0];
        // For an open edge the dot product below is -1, so it always passes the coplanar test and
        // gets its fin.
        const Vector3 second = edge.faceCount >= 2 ? edge.faces[1] : -first;
        // Two faces in one plane (a quad's diagonal, a fan across a flat top) always face the
        // same way: that edge is never on the silhouette, and its fin would only cost corners.
        if (Vector3::Dot(first, second) > 1.0f - CoplanarTolerance)
        {
            continue;
        }
        const Vector3 middle = (positions[edge.from] + positions[edge.to]) * 0.5f;
        // Counts the corners written so far: the second fin starts at 64 / 16 = 4, and its
        // triangles are 4, 5, 7 and 4, 7, 6.
        const auto base = static_cast<std::uint32_t>(fins.corners.size() / FloatsPerFinCorner);
        for (const std::uint32_t end : {edge.from, edge.to})
        {
            for (const float outer : {0.0f, 1.0f})
            {
                const Vector3& p = positions[end];
                const Vector3& o = outline[end];
                const float v[FloatsPerFinCorner] = {p.x,     p.y,      p.z,      o.x,      o.y,      o.z,
                                                     first.x, first.y,  first.z,  second.x, second.y, second.z,
                                                     outer,   middle.x, middle.y, middle.z};
                fins.corners.insert(fins.corners.end(), v, v + FloatsPerFinCorner);
            }
        }
        // Corners: 0 and 1 at the first end (inner, outer), 2 and 3 at the other.
        const std::uint32_t quad[6] = {base, base + 1, base + 3, base, base + 3, base + 2};
        fins.indices.insert(fins.indices.end(), quad, quad + 6);
    }
    return fins;
}

// Gives up before any GL name is made, so a refused mesh leaves the output as it was. The validity
// check also covers BuildFins, which uses the indices without checking them.
bool GlMeshCache::Upload(const Mesh& mesh, GlMesh& out)
{
    if (mesh.VertexCount() == 0 || mesh.Indices().empty() || !mesh.IsValid())
    {
        return false;
    }
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<Vector3>& normals = mesh.Normals();
    const std::vector<Color>& colors = mesh.Colors();
    const std::vector<Vector2>& uvs = mesh.Uvs();
    const std::vector<Vector3> outline = OutlineDirections(mesh);

    std::vector<float> vertices;
    vertices.reserve(positions.size() * FloatsPerVertex);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Missing attributes get defaults: a normal pointing up, white, and a uv of zero.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3(0.0f, 1.0f, 0.0f);
        const Color c = i < colors.size() ? colors[i] : Color::White();
        const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0.0f, 0.0f);
        const float v[FloatsPerVertex] = {
            positions[i].x, positions[i].y, positions[i].z, n.x,          n.y,         n.z, c.r, c.g, c.b, c.a,
            uv.x,           uv.y,           outline[i].x,   outline[i].y, outline[i].z};
        vertices.insert(vertices.end(), v, v + FloatsPerVertex);
    }

    glGenVertexArrays(1, &out.vertexArray);
    glGenBuffers(1, &out.vertexBuffer);
    glGenBuffers(1, &out.indexBuffer);
    // The vertex array must be bound first: it records the index buffer bound after it, and each
    // attribute pointer records the vertex buffer bound at the time of its call.
    glBindVertexArray(out.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);

    constexpr GLsizei stride = FloatsPerVertex * sizeof(float);
    // The offset is given in floats and handed to GL in bytes: colour, at float 6, starts at byte
    // 24 of a 60-byte vertex.
    auto attribute = [](unsigned index, int size, int offsetFloats)
    {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsetFloats) * sizeof(float)));
    };
    attribute(PositionAttribute, 3, 0);
    attribute(NormalAttribute, 3, 3);
    attribute(ColorAttribute, 4, 6);
    attribute(UvAttribute, 2, 10);
    attribute(OutlineAttribute, 3, 12);
    out.indexCount = static_cast<int>(mesh.Indices().size());

    const Fins fins = BuildFins(mesh);
    // Without fins, as when no triangle has any area, the fin names and the fin index count stay
    // zero.
    if (!fins.indices.empty())
    {
        glGenVertexArrays(1, &out.finArray);
        glGenBuffers(1, &out.finBuffer);
        glGenBuffers(1, &out.finIndexBuffer);
        glBindVertexArray(out.finArray);
        glBindBuffer(GL_ARRAY_BUFFER, out.finBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fins.corners.size() * sizeof(float)), fins.corners.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.finIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(fins.indices.size() * sizeof(std::uint32_t)),
                     fins.indices.data(), GL_STATIC_DRAW);
        constexpr GLsizei finStride = FloatsPerFinCorner * sizeof(float);
        auto finAttribute = [](unsigned index, int size, int offsetFloats)
        {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(
                index, size, GL_FLOAT, GL_FALSE, finStride,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsetFloats) * sizeof(float)));
        };
        finAttribute(PositionAttribute, 3, 0);
        finAttribute(OutlineAttribute, 3, 3);
        finAttribute(NormalAttribute, 3, 6);
        // The fins reuse the mesh's attribute numbers for other data: this one holds the second
        // face's normal and the outer flag, and the next holds the edge's middle, three floats
        // instead of two.
        finAttribute(ColorAttribute, 4, 9);
        finAttribute(UvAttribute, 3, 13);
        out.finIndexCount = static_cast<int>(fins.indices.size());
    }
    // Unbound so that a later index buffer binding does not change this vertex array.
    glBindVertexArray(0);
    return true;
}

void GlMeshCache::Free(GlMesh& gl)
{
    if (gl.vertexArray != 0)
    {
        glDeleteVertexArrays(1, &gl.vertexArray);
    }
    if (gl.vertexBuffer != 0)
    {
        glDeleteBuffers(1, &gl.vertexBuffer);
    }
    if (gl.indexBuffer != 0)
    {
        glDeleteBuffers(1, &gl.indexBuffer);
    }
    if (gl.finArray != 0)
    {
        glDeleteVertexArrays(1, &gl.finArray);
    }
    for (unsigned* buffer : {&gl.finBuffer, &gl.finIndexBuffer})
    {
        if (*buffer != 0)
        {
            glDeleteBuffers(1, buffer);
        }
    }
    // Back to all zeros, so freeing the same mesh twice deletes nothing the second time.
    gl = GlMesh{};
}

const GlMesh* GlMeshCache::Get(const MeshPtr& mesh)
{
    if (!mesh)
    {
        return nullptr;
    }
    auto found = entries.find(mesh.get());
    if (found != entries.end())
    {
        Entry& entry = found->second;
        // Same address, same mesh, same size: the upload still holds. Otherwise the mesh was
        // freed and another took its place, or it was rebuilt in place.
        if (entry.mesh.lock() == mesh && entry.vertexCount == mesh->VertexCount() &&
            entry.indexCount == mesh->Indices().size())
        {
            // An entry without indices remembers a mesh that could not be uploaded, so it is not
            // tried again on each call.
            return entry.gl.indexCount > 0 ? &entry.gl : nullptr;
        }
        Free(entry.gl);
        entries.erase(found);
    }
    Entry entry;
    // Held weakly, so the cache does not keep a mesh alive and Prune can tell when it is gone.
    entry.mesh = mesh;
    entry.vertexCount = mesh->VertexCount();
    entry.indexCount = mesh->Indices().size();
    // The result is not needed: after a refusal the index count is still zero, and the entry is
    // stored and counted all the same.
    Upload(*mesh, entry.gl);
    entry.gl.upload = ++uploads;
    // The copy takes over the GL names; the local entry has no destructor that would free them.
    // The address returned stays valid when the map grows, until this entry is erased.
    Entry& stored = entries[mesh.get()] = entry;
    return stored.gl.indexCount > 0 ? &stored.gl : nullptr;
}

void GlMeshCache::Prune()
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        if (it->second.mesh.expired())
        {
            Free(it->second.gl);
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void GlMeshCache::Release()
{
    for (auto& [mesh, entry] : entries)
    {
        Free(entry.gl);
    }
    // The upload counter is not reset, so numbers given out before a release do not come back
    // after it.
    entries.clear();
}

} // namespace Lumora
