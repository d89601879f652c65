#include "render/GlMeshCache.h"

#include "engine/MeshFactory.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Lumora;

namespace
{

struct FinCount
{
    size_t fins = 0;
    size_t open = 0;
    size_t disagreeing = 0;
};

// Counts the fins, those along an open edge (the two faces opposite), and those whose four
// corners do not all carry the same faces and middle (they would tear on the silhouette).
FinCount CountFins(const Mesh& mesh)
{
    const GlMeshCache::Fins fins = GlMeshCache::BuildFins(mesh);
    constexpr auto stride = static_cast<size_t>(GlMeshCache::FloatsPerFinCorner);
    FinCount count;
    count.fins = fins.indices.size() / 6;
    EXPECT_EQ(fins.corners.size(), count.fins * 4 * stride);
    for (size_t f = 0; f < count.fins; ++f)
    {
        const float* first = fins.corners.data() + f * 4 * stride;
        const Vector3 a(first[6], first[7], first[8]);
        const Vector3 b(first[9], first[10], first[11]);
        count.open += (a + b).Magnitude() < 1e-4f ? 1u : 0u;
        bool same = true;
        int outer = 0;
        for (size_t c = 0; c < 4; ++c)
        {
            const float* corner = first + c * stride;
            for (size_t k = 6; k < stride; ++k)
            {
                same = same && (k == 12 || corner[k] == first[k]);
            }
            outer += corner[12] > 0.5f ? 1 : 0;
        }
        count.disagreeing += same && outer == 2 ? 0u : 1u;
    }
    return count;
}

} // namespace

// Flat-shaded faces have corners of their own; their edges are still shared, found by position,
// so a closed shape has no open edge. Edges inside one plane (a quad's diagonal, a flat top's
// fan) get no fin: what is left are the shape's real edges.
TEST(GlMeshCacheFins, ClosedShapesHaveAFinOnEachRealEdge)
{
    const struct
    {
        const char* name;
        MeshPtr mesh;
        size_t fins;
    } shapes[] = {
        {"box", MeshFactory::Prism(4, 2.0f, 1.0f), 12},
        {"hexagon", MeshFactory::Prism(6, 2.0f, 1.0f), 18},
        {"smooth prism", MeshFactory::Prism(24, 2.0f, 1.0f, true), 72},
        {"coin", MeshFactory::Cylinder(1.0f, 0.2f, 20), 60},
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        const FinCount count = CountFins(*shape.mesh);
        EXPECT_EQ(count.fins, shape.fins);
        EXPECT_EQ(count.open, 0u);
        EXPECT_EQ(count.disagreeing, 0u);
    }
}

// A sheet's border is open: its four sides get fins that are always on the silhouette; the
// diagonal inside it gets none.
TEST(GlMeshCacheFins, ASheetsBorderIsOpenAndItsDiagonalHasNoFin)
{
    const FinCount count = CountFins(*MeshFactory::Quad(1.0f, 1.0f));
    EXPECT_EQ(count.fins, 4u);
    EXPECT_EQ(count.open, 4u);
    EXPECT_EQ(count.disagreeing, 0u);
}
