#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "scenes/CharacterTemplateBuilder.h"
#include "tests/characters/CharacterSceneFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Engine;
using namespace Lumora;

namespace
{

using CharacterTemplates = CharacterSceneFixture;

// Every triangle's front (the side its winding points to) agrees with its vertex normals, and
// both look away from `inside` (the ball's centre, or the ring's centre line).
void ExpectOutwardFaces(const Mesh& mesh, const std::function<Vector3(const Vector3&)>& inside)
{
    ASSERT_TRUE(mesh.IsValid()) << mesh.Name();
    ASSERT_GT(mesh.TriangleCount(), 40u) << mesh.Name();
    int wrong = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3& a = mesh.positions[mesh.indices[i]];
        const Vector3& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3& c = mesh.positions[mesh.indices[i + 2]];
        const Vector3 front = Vector3::Cross(b - a, c - a);
        const Vector3 centre = (a + b + c) / 3.0f;
        const Vector3 out = centre - inside(centre);
        for (size_t k = 0; k < 3; ++k)
        {
            wrong += Vector3::Dot(front, mesh.normals[mesh.indices[i + k]]) > 0.0f ? 0 : 1;
        }
        wrong += Vector3::Dot(front, out) > 0.0f ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0) << mesh.Name();
}

TEST_F(CharacterTemplates, EveryModelKindFacesOutward)
{
    OpenCharacterScene({Character("Plain", 0), Character("Gem", 10, CharacterData::MeshKind::Faceted),
                        Character("Saturn", 20, CharacterData::MeshKind::Ringed)});
    const std::vector<CharacterController*>& catalogue = Catalogue().CharacterControls();
    ASSERT_EQ(catalogue.size(), 3u);
    const auto ballCentre = [](const Vector3&) { return Vector3::Zero(); };
    const Mesh& faceted = *catalogue[1]->GetMeshFilter(0)->SharedMesh();
    ExpectOutwardFaces(faceted, ballCentre);
    // Flat faces: the three corners of a face share its normal.
    EXPECT_EQ(faceted.normals[faceted.indices[0]], faceted.normals[faceted.indices[1]]);
    ExpectOutwardFaces(*catalogue[2]->GetMeshFilter(0)->SharedMesh(), ballCentre);
    // The ring's tube runs round the vertical axis; its centre line is the circle it follows.
    const Mesh& ring = *catalogue[2]->GetMeshFilter(1)->SharedMesh();
    ExpectOutwardFaces(ring,
                       [](const Vector3& p)
                       {
                           const Vector3 flat(p.x, 0.0f, p.z);
                           return flat.Normalized() * 0.8f;
                       });
    // It stands clear of the ball (radius 0.5) all the way round.
    float nearest = 10.0f;
    for (const Vector3& p : ring.positions)
    {
        nearest = std::min(nearest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    EXPECT_GT(nearest, 0.6f);
    // Each character has its own material in its own colour; the ring is a lighter shade.
    const Material& ball = *catalogue[2]->GetMeshRender(0)->SharedMaterial();
    const Material& band = *catalogue[2]->GetMeshRender(1)->SharedMaterial();
    EXPECT_NE(catalogue[0]->GetMeshRender(0)->SharedMaterial(), catalogue[1]->GetMeshRender(0)->SharedMaterial());
    EXPECT_GT(band.GetColor().r, ball.GetColor().r);
}

TEST_F(CharacterTemplates, DataWithoutCharactersGivesTheClassicBallAlone)
{
    OpenCharacterScene({});
    ASSERT_EQ(Catalogue().CharacterControls().size(), 1u);
    EXPECT_EQ(Catalogue().CharacterControls()[0]->CharacterName(), "Classic");
    EXPECT_EQ(Catalogue().CharacterControls()[0]->CharacterPrice(), 0);
    EXPECT_EQ(ShownModels(), std::vector<int>{0});
    // Templates are kept out of sight; only the scene's clone shows.
    EXPECT_FALSE(Catalogue().CharacterControls()[0]->GetGameObject().ActiveSelf());
}

} // namespace
