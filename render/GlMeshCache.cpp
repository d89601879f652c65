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
constexpr int FloatsPerVertex = 15;
} // namespace

GlMeshCache::~GlMeshCache() { Release(); }

std::vector<Vector3> GlMeshCache::OutlineDirections(const Mesh& mesh)
{
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<Vector3>& normals = mesh.Normals();
    // Positions are matched after rounding to a tenth of a millimetre: seams built from the
    // same formula can differ in the last bits.
    auto key = [](const Vector3& p)
    { return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)); };
    std::map<std::tuple<long, long, long>, Vector3> sums;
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
        directions[i] = length > 1e-6f ? sum * (1.0f / length) : Vector3::Zero();
    }
    return directions;
}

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
    glBindVertexArray(out.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);

    constexpr GLsizei stride = FloatsPerVertex * sizeof(float);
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
    glBindVertexArray(0);
    out.indexCount = static_cast<int>(mesh.Indices().size());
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
            return entry.gl.indexCount > 0 ? &entry.gl : nullptr;
        }
        Free(entry.gl);
        entries.erase(found);
    }
    Entry entry;
    entry.mesh = mesh;
    entry.vertexCount = mesh->VertexCount();
    entry.indexCount = mesh->Indices().size();
    Upload(*mesh, entry.gl);
    entry.gl.upload = ++uploads;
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
    entries.clear();
}

} // namespace Lumora
