/*
 * Cuts the flat fan caps of a closed convex mesh into a band that stays and two parts that can be
 * left out, and works out which of those parts an eye cannot see. Build first asks FindInnerBody
 * for a simple solid within the mesh; without one no cap is cut and the triangles are copied as
 * they are. Each cut cap adds a ring and then a core to the parts, with the points that bound
 * them. HiddenParts later sends those points through Hides, which tests the line of sight against
 * the solid, and answers with a bit mask.
 */
#include "render/OutlineShell.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace Lumora
{

using namespace Engine;

namespace
{
// The band kept whole along a cap's edge, in the mesh's units: wide enough that from a steep
// view the ring inside it is behind the mesh's front with the push and the depth margin to
// spare, narrow enough to be cheap.
constexpr float Band = 0.12f;
// Where the core starts, as a share of the ring's reach from the cap's centre.
constexpr float CoreShare = 0.6f;
// At most this many planes make an inner body of the mesh's own faces (an octagonal prism).
constexpr size_t MaxOwnPlanes = 10;

using Key = std::tuple<long, long, long>;

// Rounds to steps of 0.0001, so that corners stored separately at one place compare equal: 0.5 and
// 0.50003 both give 5000.
Key KeyOf(const Vector3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Component by component; a mask of (1, 0, 1) drops the height and leaves a problem in the ground
// plane.
Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

} // namespace

OutlineShell OutlineShell::Build(const Mesh& mesh, const std::vector<Vector3>& directions)
{
    OutlineShell shell;
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<std::uint32_t>& source = mesh.Indices();
    const size_t vertexCount = positions.size();
    const size_t triangleCount = source.size() / 3;
    // Appends one vertex and returns its index. A corner without a direction gets zero, so a short
    // list is never read past its end.
    auto add = [&](std::uint32_t a, std::uint32_t b, float share, int part)
    {
        const Vector3& pa = positions[a];
        const Vector3& pb = positions[b];
        const Vector3 da = a < directions.size() ? directions[a] : Vector3::Zero();
        const Vector3 db = b < directions.size() ? directions[b] : Vector3::Zero();
        const float v[FloatsPerVertex] = {pa.x, pa.y, pa.z, da.x, da.y, da.z,  pb.x,
                                          pb.y, pb.z, db.x, db.y, db.z, share, static_cast<float>(part)};
        shell.vertices.insert(shell.vertices.end(), v, v + FloatsPerVertex);
        return static_cast<std::uint32_t>(shell.vertices.size() / FloatsPerVertex - 1);
    };
    // The mesh's own vertices go first and in their own order, so an index of the source mesh
    // means the same corner in the shell. The cut triangles and the copied ones below both rely on
    // this.
    for (size_t i = 0; i < vertexCount; ++i)
    {
        add(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), 0.0f, 0);
    }
    shell.body = FindInnerBody(mesh);

    std::vector<std::vector<size_t>> around(vertexCount);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            around[source[3 * t + static_cast<size_t>(k)]].push_back(t);
        }
    }
    std::vector<bool> replaced(triangleCount, false);
    // A fan: a vertex whose triangles all lie in one plane and close around it. Cutting one
    // changes nothing unless the frame can leave a part out, which needs the inner body.
    for (size_t v = 0; shell.body.valid && v < vertexCount; ++v)
    {
        const std::vector<size_t>& fan = around[v];
        // A fan takes two part numbers, so with 18 parts one more fits and with 20 none does.
        // Fewer than three triangles cannot close around a vertex.
        if (fan.size() < 3 || static_cast<int>(shell.parts.size()) + 2 > MaxParts)
        {
            continue;
        }
        // Maps each rim vertex to the one that follows it in the winding.
        std::map<std::uint32_t, std::uint32_t> next;
        Vector3 firstNormal;
        bool ok = true;
        for (size_t n = 0; n < fan.size() && ok; ++n)
        {
            const size_t t = fan[n];
            std::uint32_t c[3] = {source[3 * t], source[3 * t + 1], source[3 * t + 2]};
            // Brings the centre to the front by turning, not swapping, which keeps the winding. It
            // ends because the triangle was listed under this vertex.
            while (c[0] != v)
            {
                std::rotate(c, c + 1, c + 3);
            }
            const Vector3 normal =
                Vector3::Cross(positions[c[1]] - positions[c[0]], positions[c[2]] - positions[c[0]]).Normalized();
            if (n == 0)
            {
                firstNormal = normal;
            }
            // Turns down a triangle an earlier fan has cut, one that names a vertex twice, one
            // without a usable normal or out of the first one's plane, and a second triangle
            // leaving the same rim vertex.
            ok = !replaced[t] && c[1] != v && c[2] != v && c[1] != c[2] && normal.Magnitude() > 0.5f &&
                 Vector3::Dot(normal, firstNormal) > 1.0f - 1e-5f && next.emplace(c[1], c[2]).second;
        }
        if (!ok)
        {
            continue;
        }
        // The rim goes once round the centre.
        std::uint32_t at = next.begin()->first;
        std::vector<std::uint32_t> rim;
        for (size_t n = 0; n < fan.size() && ok; ++n)
        {
            rim.push_back(at);
            auto found = next.find(at);
            ok = found != next.end();
            at = ok ? found->second : at;
        }
        // An open fan comes to a rim vertex with no successor, and a walk that does not end where
        // it began is no closed rim.
        if (!ok || at != rim.front())
        {
            continue;
        }
        float nearest = -1.0f;
        for (const std::uint32_t r : rim)
        {
            const float d = (positions[r] - positions[v]).Magnitude();
            nearest = nearest < 0.0f ? d : std::min(nearest, d);
        }
        // Measured on the shortest spoke, so the band is at least Band wide along every spoke.
        // With a nearest rim vertex at 0.5 the ring ends at 1 - 0.12 / 0.5 = 0.76 of the way out
        // and the core at 0.456. Caps with a spoke shorter than about 0.24 stay whole.
        const float outer = nearest > 0.0f ? 1.0f - Band / nearest : 0.0f;
        if (outer < 0.5f)
        {
            continue;
        }
        const float inner = outer * CoreShare;
        // Part numbers start at 1 because 0 means always drawn, while places in the parts list
        // start at 0. The ring is therefore found at ringPart - 1, which is what the core stores
        // as the part around it.
        const int ringPart = static_cast<int>(shell.parts.size()) + 1;
        const int corePart = ringPart + 1;
        const auto centre = static_cast<std::uint32_t>(v);
        std::unordered_map<std::uint32_t, std::uint32_t> band, ringOut, ringIn, core;
        Part ring;
        Part middle;
        middle.inside = ringPart - 1;
        ring.hull.push_back(positions[v]);
        middle.hull.push_back(positions[v]);
        for (const std::uint32_t r : rim)
        {
            // Band and ring meet at the same points but need vertices of their own, since a vertex
            // carries a single part number. The same goes for ring and core.
            band[r] = add(centre, r, outer, 0);
            ringOut[r] = add(centre, r, outer, ringPart);
            ringIn[r] = add(centre, r, inner, ringPart);
            core[r] = add(centre, r, inner, corePart);
            ring.hull.push_back(positions[v] + (positions[r] - positions[v]) * outer);
            middle.hull.push_back(positions[v] + (positions[r] - positions[v]) * inner);
        }
        const std::uint32_t hub = add(centre, centre, 0.0f, corePart);
        for (const auto& [a, b] : next)
        {
            // Two triangles for the band, two for the ring and one for the core, each wound like
            // the triangle they replace. A cap of 8 triangles becomes 40.
            const std::uint32_t cut[5][3] = {{band[a], a, b},
                                             {band[a], b, band[b]},
                                             {ringIn[a], ringOut[a], ringOut[b]},
                                             {ringIn[a], ringOut[b], ringIn[b]},
                                             {hub, core[a], core[b]}};
            for (const auto& triangle : cut)
            {
                shell.indices.insert(shell.indices.end(), triangle, triangle + 3);
            }
        }
        // Keeps these triangles from a later fan and from the copy at the end, which would draw
        // them twice.
        for (const size_t t : fan)
        {
            replaced[t] = true;
        }
        // The ring has to go in before the core: the part numbers above count on it, and
        // HiddenParts needs the ring's answer first.
        shell.parts.push_back(std::move(ring));
        shell.parts.push_back(std::move(middle));
    }
    for (size_t t = 0; t < triangleCount; ++t)
    {
        if (!replaced[t])
        {
            shell.indices.insert(shell.indices.end(), source.begin() + static_cast<std::ptrdiff_t>(3 * t),
                                 source.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        }
    }
    return shell;
}

// Returns a body that is not valid as soon as a test fails, and Build then leaves the mesh whole.
OutlineShell::InnerBody OutlineShell::FindInnerBody(const Mesh& mesh)
{
    InnerBody body;
    const std::vector<Vector3>& positions = mesh.Positions();
    const std::vector<std::uint32_t>& indices = mesh.Indices();
    // Four triangles, 12 indices, are the fewest that can close a solid.
    if (positions.empty() || indices.size() < 12)
    {
        return body;
    }
    Vector3 lo = positions.front();
    Vector3 hi = positions.front();
    for (const Vector3& p : positions)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float size = (hi - lo).Magnitude();
    // Grows with the mesh, so the plane tests are equally strict for small and large ones.
    const float tolerance = 1e-4f * size;
    const Vector3 centre = (lo + hi) * 0.5f;

    // Closed: every edge is walked once each way, by position (flat-shaded faces have corners
    // of their own).
    std::map<std::pair<Key, Key>, int> edges;
    std::vector<Plane> planes;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector3& a = positions[indices[t]];
        const Vector3& b = positions[indices[t + 1]];
        const Vector3& c = positions[indices[t + 2]];
        const Key keys[3] = {KeyOf(a), KeyOf(b), KeyOf(c)};
        for (int k = 0; k < 3; ++k)
        {
            if (keys[k] != keys[(k + 1) % 3])
            {
                ++edges[{keys[k], keys[(k + 1) % 3]}];
            }
        }
        const Vector3 cross = Vector3::Cross(b - a, c - a);
        // A sliver has no dependable normal and gives no plane, but its edges are already counted,
        // as its neighbours need them to match.
        if (cross.Magnitude() <= 1e-9f * size * size)
        {
            continue;
        }
        const Vector3 normal = cross.Normalized();
        const float offset = Vector3::Dot(normal, a);
        // Triangles of one flat face share a plane: the 12 of a cube leave 6. Without this the
        // count compared with MaxOwnPlanes would be one of triangles.
        const bool known = std::any_of(planes.begin(), planes.end(),
                                       [&](const Plane& p) {
                                           return Vector3::Dot(p.normal, normal) > 1.0f - 1e-5f &&
                                                  std::fabs(p.offset - offset) <= tolerance;
                                       });
        if (!known)
        {
            planes.push_back({normal, offset});
        }
    }
    for (const auto& [edge, count] : edges)
    {
        auto back = edges.find({edge.second, edge.first});
        // The border of a hole is walked one way only and ends the search here.
        if (back == edges.end() || back->second != count)
        {
            return body;
        }
    }
    // Convex: every corner on the inner side of every face.
    for (const Plane& plane : planes)
    {
        for (const Vector3& p : positions)
        {
            // A mesh wound inside out fails here too, as its normals point at its own corners.
            if (Vector3::Dot(plane.normal, p) > plane.offset + tolerance)
            {
                return body;
            }
        }
    }
    if (planes.size() < 4)
    {
        return body;
    }
    body.valid = true;
    // The radius stays 0 on this path, which tells Hides to test the planes alone.
    if (planes.size() <= MaxOwnPlanes)
    {
        body.planes = planes;
        return body;
    }
    // Many faces: an upright prism's caps and the cylinder inside its sides, or else the ball
    // inside every face.
    const bool upright = std::all_of(planes.begin(), planes.end(),
                                     [](const Plane& p)
                                     { return std::fabs(p.normal.y) > 1.0f - 1e-5f || std::fabs(p.normal.y) < 1e-5f; });
    body.roundCentre = centre;
    body.roundMask = upright ? Vector3(1.0f, 0.0f, 1.0f) : Vector3::One();
    float radius = -1.0f;
    for (const Plane& p : planes)
    {
        const bool cap = std::fabs(p.normal.y) > 1.0f - 1e-5f;
        if (upright && cap)
        {
            body.planes.push_back(p);
            continue;
        }
        // Distance from the centre to the face. The smallest one is kept, so the round body pokes
        // through no face. A 16-sided prism has 18 planes: two caps kept as planes and 16 sides
        // that settle the radius.
        const float reach = p.offset - Vector3::Dot(p.normal, centre);
        radius = radius < 0.0f ? reach : std::min(radius, reach);
    }
    body.roundRadius = radius;
    body.valid = radius > 0.0f;
    return body;
}

// Narrows the range from lo to hi piece by piece; the point is hidden if some of it is left. Since
// s stops at 1, a body beyond the point does not hide it.
bool OutlineShell::Hides(const Vector3& eye, const Vector3& point, float inset) const
{
    if (!body.valid)
    {
        return false;
    }
    // The stretch of the segment eye + s (point - eye), 0 <= s <= 1, inside every piece.
    const Vector3 along = point - eye;
    float lo = 0.0f;
    float hi = 1.0f;
    for (const Plane& plane : body.planes)
    {
        const float room = plane.offset - inset - Vector3::Dot(plane.normal, eye);
        const float rate = Vector3::Dot(plane.normal, along);
        // The segment runs along the plane, so it is inside or outside for its whole length, and
        // dividing by the rate would be meaningless.
        if (std::fabs(rate) < 1e-12f)
        {
            if (room < 0.0f)
            {
                return false;
            }
            continue;
        }
        const float s = room / rate;
        // Moving outward, the crossing ends the inside stretch; moving inward, it begins it. For
        // the plane x <= 0.5, an eye at x = 2 and a point at x = 0, room is -1.5 and rate -2, so
        // lo becomes 0.75.
        if (rate > 0.0f)
        {
            hi = std::min(hi, s);
        }
        else
        {
            lo = std::max(lo, s);
        }
    }
    if (body.roundRadius > 0.0f)
    {
        const float radius = body.roundRadius - inset;
        if (radius <= 0.0f)
        {
            return false;
        }
        const Vector3 from = Mul(eye - body.roundCentre, body.roundMask);
        const Vector3 way = Mul(along, body.roundMask);
        // Solves a s² + 2 b s + c = 0 for the crossings of the round surface. With the eye 2 from
        // the centre, the point at the centre and a radius of 0.5, a = 4, b = -4 and c = 3.75,
        // giving 0.75 and 1.25.
        const float a = Vector3::Dot(way, way);
        const float b = Vector3::Dot(from, way);
        const float c = Vector3::Dot(from, from) - radius * radius;
        // Along the cylinder's axis nothing moves in the masked plane, so the segment is inside
        // the circle throughout or not at all.
        if (a < 1e-12f)
        {
            if (c > 0.0f)
            {
                return false;
            }
        }
        else
        {
            const float disc = b * b - a * c;
            if (disc <= 0.0f)
            {
                return false;
            }
            const float root = std::sqrt(disc);
            lo = std::max(lo, (-b - root) / a);
            hi = std::min(hi, (-b + root) / a);
        }
    }
    // Strict, so a segment that only touches the body, as at a point on its near face, does not
    // count as hidden.
    return lo < hi;
}

std::uint32_t OutlineShell::HiddenParts(const Vector3& eye, float reach) const
{
    std::uint32_t hidden = 0;
    for (size_t k = 0; k < parts.size(); ++k)
    {
        const Part& part = parts[k];
        // Testing the hull's points is enough: what lies behind a convex body from one eye is
        // itself convex, so it holds everything between them. A core inside a hidden ring skips
        // the test.
        const bool covered =
            (part.inside >= 0 && (hidden & (1u << part.inside)) != 0) ||
            std::all_of(part.hull.begin(), part.hull.end(), [&](const Vector3& p) { return Hides(eye, p, reach); });
        if (covered)
        {
            hidden |= 1u << k;
        }
    }
    return hidden;
}

} // namespace Lumora
