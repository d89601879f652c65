/*
 * Makes the objects that the game's characters are cloned from. Build takes the characters of the
 * content, fetches the shared meshes, wraps each character in a Prefab through Template and
 * instantiates it once under the catalogue. The prefab's function puts the model together with
 * AddModel and hands the filters and renderers to the CharacterController; Build then gives the
 * controller that same prefab and switches the object off. Faceted and Torus work out the two
 * meshes that need geometry of their own.
 */
#include "scenes/CharacterTemplateBuilder.h"

#include "characters/CharacterController.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mathf.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "scenes/GameContent.h"

#include <cmath>
#include <memory>
#include <utility>

using namespace Engine;

namespace Lumora
{

namespace
{
constexpr float BallRadius = 0.5f;
// The ring stands clear of the ball and leans a little, so it reads as a ring while it turns.
constexpr float RingRadius = 0.8f;
// The radius of the tube itself, so the ring reaches from 0.8 - 0.055 = 0.745 to 0.855 from the
// centre and clears the ball's 0.5 by 0.245.
constexpr float RingTube = 0.055f;
constexpr float RingLean = 18.0f;

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// The same triangles with a vertex of their own each and the face's normal, so every face is
// lit flat and the ball looks cut from a gem. Slivers at the poles are left out.
MeshPtr Faceted(const Mesh& smooth)
{
    auto mesh = std::make_shared<Mesh>("FacetedBall");
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    // Testing i + 2 keeps an empty index list out of the loop, where size() - 2 would wrap around,
    // and ignores an unfinished triangle at the end.
    for (size_t i = 0; i + 2 < smooth.indices.size(); i += 3)
    {
        const Vector3 a = smooth.positions[smooth.indices[i]];
        Vector3 b = smooth.positions[smooth.indices[i + 1]];
        Vector3 c = smooth.positions[smooth.indices[i + 2]];
        // The length of the cross product is twice the triangle's area, so the test below drops
        // triangles squeezed to a line, which have no usable normal.
        Vector3 normal = Vector3::Cross(b - a, c - a);
        if (normal.Magnitude() < 1e-6f)
        {
            continue;
        }
        // The sum a + b + c points from the origin towards the middle of the face, so a negative
        // product means the normal points inward. That holds for a convex mesh around the origin,
        // as the sphere is. Swapping b and c reverses the winding, so the normal is negated with
        // it.
        if (Vector3::Dot(normal, a + b + c) < 0.0f)
        {
            std::swap(b, c); // every face looks outward
            normal = -normal;
        }
        normal = normal.Normalized();
        // Taken before the corners are added, so it is the index of the first of them: the second
        // face kept starts at 3.
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (const Vector3& p : {a, b, c})
        {
            positions.push_back(p);
            normals.push_back(normal);
        }
        AddTriangle(*mesh, first, first + 1, first + 2);
    }
    mesh->SetNormals(std::move(normals));
    mesh->SetPositions(std::move(positions));
    return mesh;
}

// A thin tube around the vertical axis, its front faces outward.
MeshPtr Torus(float radius, float tube, int segments, int sides)
{
    auto mesh = std::make_shared<Mesh>("BallRing");
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    // Both loops run one step past the end, so the seams have vertices on both sides and no index
    // has to wrap. 48 segments of 8 sides give 49 * 9 = 441 vertices.
    for (int i = 0; i <= segments; ++i)
    {
        const float u = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 around(std::cos(u), 0.0f, std::sin(u));
        for (int j = 0; j <= sides; ++j)
        {
            const float v = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(sides);
            const Vector3 normal = around * std::cos(v) + Vector3::Up() * std::sin(v);
            positions.push_back(around * radius + normal * tube);
            normals.push_back(normal);
        }
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (int i = 0; i < segments; ++i)
    {
        for (int j = 0; j < sides; ++j)
        {
            // Vertex j of ring i lies at i * row + j. With 8 sides a row is 9 long, so i = 1 and j
            // = 2 give a = 11 and b = 20, and the quad has the corners 11, 12, 20 and 21.
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            const std::uint32_t b = a + row;
            const std::uint32_t quad[2][3] = {{a, b, a + 1}, {a + 1, b, b + 1}};
            for (const auto& t : quad)
            {
                // Wind each triangle so that its front is the side its normals point to.
                const Vector3 cross =
                    Vector3::Cross(positions[t[1]] - positions[t[0]], positions[t[2]] - positions[t[0]]);
                if (Vector3::Dot(cross, normals[t[0]]) >= 0.0f)
                {
                    AddTriangle(*mesh, t[0], t[1], t[2]);
                }
                else
                {
                    AddTriangle(*mesh, t[0], t[2], t[1]);
                }
            }
        }
    }
    mesh->SetNormals(std::move(normals));
    mesh->SetPositions(std::move(positions));
    return mesh;
}

// Appends the filter itself but only returns the renderer, so the caller must store the renderer
// in the same order to keep both lists in step.
MeshRenderer* AddModel(World& world, GameObject& root, const char* name, const MeshPtr& mesh,
                       const MaterialPtr& material, std::vector<MeshFilter*>& filters)
{
    GameObject* model = world.CreateGameObject(name, &root.GetTransform());
    MeshFilter* filter = model->AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh);
    MeshRenderer* renderer = model->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    filters.push_back(filter);
    return renderer;
}
} // namespace

CharacterData CharacterTemplateBuilder::Classic()
{
    CharacterData classic;
    classic.characterName = "Classic";
    return classic;
}

CharacterTemplateBuilder::Meshes CharacterTemplateBuilder::BuildMeshes(const GameContent& content)
{
    Meshes meshes;
    meshes.sphere = content.BallMesh();
    // Made once for the whole run: the home screen and every level build the characters again.
    meshes.faceted = content.NamedMesh("FacetedBall", [] { return Faceted(*MeshFactory::Sphere(BallRadius, 6, 10)); });
    meshes.ring = content.NamedMesh("CharacterRing", [] { return Torus(RingRadius, RingTube, 48, 8); });
    return meshes;
}

Prefab CharacterTemplateBuilder::Template(const CharacterData& character, const Meshes& meshes)
{
    // The materials are made outside the prefab's function, so the objects built from one prefab
    // share them.
    auto material = std::make_shared<Material>("lit", character.characterName);
    material->SetColor(character.color);
    MaterialPtr ringMaterial;
    if (character.mesh == CharacterData::MeshKind::Ringed)
    {
        ringMaterial = std::make_shared<Material>("lit", character.characterName + " Ring");
        ringMaterial->SetColor(Color::Lerp(character.color, Color::White(), 0.55f));
    }
    const MeshPtr body = character.mesh == CharacterData::MeshKind::Faceted ? meshes.faceted : meshes.sphere;
    const MeshPtr ring = meshes.ring;
    const std::string name = character.characterName;
    const int price = character.characterPrice;
    // The function outlives this call, so it captures copies: a reference to `character` would
    // dangle once the list in Build is gone. The ring material is null unless the character is
    // ringed, and that alone decides whether a ring is built.
    return Prefab(name,
                  [=](GameObject& root)
                  {
                      World& world = root.GetWorld();
                      std::vector<MeshFilter*> filters;
                      std::vector<MeshRenderer*> renders;
                      renders.push_back(AddModel(world, root, "Model", body, material, filters));
                      if (ringMaterial != nullptr)
                      {
                          renders.push_back(AddModel(world, root, "Ring", ring, ringMaterial, filters));
                          // The ring's filter was pushed last. The lean goes on the ring's own
                          // transform, which leaves the rotation of the root free.
                          filters.back()->GetTransform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, RingLean));
                      }
                      root.AddComponent<CharacterController>()->SetCharacter(name, price, filters, renders);
                  });
}

std::vector<CharacterController*> CharacterTemplateBuilder::Build(World& world, GameObject& catalogue,
                                                                  const GameContent& content)
{
    // A copy, so the classic ball can stand in without changing the content's data. The result
    // therefore has at least one template.
    std::vector<CharacterData> characters = content.Data().characters;
    if (characters.empty())
    {
        characters.push_back(Classic());
    }
    const Meshes meshes = BuildMeshes(content);
    std::vector<CharacterController*> templates;
    for (const CharacterData& character : characters)
    {
        const Prefab prefab = Template(character, meshes);
        GameObject* object =
            world.Instantiate(prefab, Vector3::Zero(), Quaternion::Identity(), &catalogue.GetTransform());
        CharacterController* controller = object->GetComponent<CharacterController>();
        controller->SetTemplate(prefab);
        object->SetActive(false); // templates are never seen themselves
        templates.push_back(controller);
    }
    return templates;
}

} // namespace Lumora
