/*
 * Checks the data a renderer would draw from, without drawing: materials, generated meshes,
 * world-space boxes and matrices, renderer lists and particle bursts. Each test builds its own
 * World, which creates the objects, so tests share no state beyond the helpers and constants here.
 * Expected sizes come from geometry worked out by hand or from a second route through the engine,
 * such as TransformPoint against a matrix. Particle tests separate two clocks: Step advances game
 * time and decides when playing ends, while Simulate takes an absolute time and fills a caller's
 * list.
 */
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Matrix4x4.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
// Absolute tolerance, not relative, so it suits the small coordinates used here. It also decides
// when two corners count as the same point and when a normal counts as horizontal.
constexpr float Eps = 1e-4f;

// Compares axis by axis, so a failure names the component that is off. The checks don't stop the
// test, and failures are reported at these lines rather than at the caller, which is why loops
// over cases add a SCOPED_TRACE.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = Eps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The mesh goes on the MeshFilter and the material on the MeshRenderer of the same object, because
// the renderer takes its bounds from the mesh beside it. With no material given, the renderer
// starts with a null one. The returned pointer is borrowed from the world.
GameObject* MeshObject(World& world, MeshPtr mesh, MaterialPtr material = nullptr)
{
    GameObject* object = world.CreateGameObject("mesh");
    object->AddComponent<MeshFilter>(std::move(mesh));
    object->AddComponent<MeshRenderer>(std::move(material));
    return object;
}
} // namespace

// Copy on first request: two renderers start on one shared material, then only the one asked for
// GetMaterial gets its own instance. Edits through that instance must reach neither the shared
// material nor the other renderer.
TEST(RenderState, GetMaterialGivesEachRendererItsOwnCopy)
{
    World world;
    auto shared = std::make_shared<Material>("lit", "Platform");
    shared->SetColor(Color(1.0f, 0.0f, 0.0f));
    auto* first = MeshObject(world, MeshFactory::Prism(4, 1.0f, 1.0f), shared)->GetComponent<MeshRenderer>();
    auto* second = MeshObject(world, MeshFactory::Prism(4, 1.0f, 1.0f), shared)->GetComponent<MeshRenderer>();

    // This call makes the copy. It has to be held by reference, as the edits below must land in
    // the renderer's instance for the identity checks to mean anything.
    Material& own = first->GetMaterial();
    own.SetColor(Color(0.0f, 0.0f, 1.0f));
    own.SetColor("_Inner", Color(0.0f, 1.0f, 0.0f));

    EXPECT_TRUE(first->HasOwnMaterial());
    EXPECT_FALSE(second->HasOwnMaterial());
    EXPECT_EQ(&first->GetMaterial(), &own) << "later calls keep the same instance";
    EXPECT_EQ(first->SharedMaterial().get(), &own) << "the instance is the material in use";
    EXPECT_EQ(first->GetMaterial().GetColor(), Color(0.0f, 0.0f, 1.0f));
    // Compares pointers, not contents: the second renderer must still hold the very same material
    // object.
    EXPECT_EQ(second->SharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor(), Color(1.0f, 0.0f, 0.0f));
    // A property added to the copy must not appear in the source, which shows that the property
    // list is copied too and not just the main colour.
    EXPECT_FALSE(shared->HasProperty("_Inner"));
    EXPECT_EQ(own.Shader(), "lit");

    // A new shared material replaces the instance; asking again copies the new one.
    auto other = std::make_shared<Material>("unlit");
    // From here on the reference taken above is no longer used, since the renderer has given up
    // that instance.
    first->SetSharedMaterial(other);
    EXPECT_FALSE(first->HasOwnMaterial());
    EXPECT_EQ(first->SharedMaterial(), other);
    // The call inside this check creates the new copy, so HasOwnMaterial has to be tested before
    // it.
    EXPECT_NE(&first->GetMaterial(), other.get());
    EXPECT_EQ(first->GetMaterial().Shader(), "unlit");
}

// A renderer with no material makes one when GetMaterial is called, and the shader depends on the
// kind of renderer: "lit" for meshes, "sprite" for sprites.
TEST(RenderState, RendererWithoutMaterialMakesAPlainOne)
{
    World world;
    GameObject* object = world.CreateGameObject("plain");
    auto* mesh = object->AddComponent<MeshRenderer>();
    auto* sprite = world.CreateGameObject("sprite")->AddComponent<SpriteRenderer>("circle");
    // Must come before GetMaterial, which puts the created material in use, so SharedMaterial
    // would no longer be null.
    EXPECT_EQ(mesh->SharedMaterial(), nullptr);
    EXPECT_EQ(mesh->GetMaterial().Shader(), "lit");
    EXPECT_EQ(sprite->GetMaterial().Shader(), "sprite");
    EXPECT_EQ(mesh->GetMaterial().GetColor(), Color::White());
}

// Colours are stored by name. Reading a name that was never set gives the clear colour instead of
// failing, and the unnamed SetColor and GetColor are shorthand for "_Color".
TEST(RenderState, NamedColourProperties)
{
    Material background("gradient", "Background");
    const Color top(0.1f, 0.2f, 0.3f);
    const Color bottom(0.4f, 0.5f, 0.6f, 0.7f);
    // "_Color" exists from construction, before anything is set, so it counts as one of the three
    // entries checked below.
    EXPECT_TRUE(background.HasProperty("_Color"));
    EXPECT_FALSE(background.HasProperty("_TopColor"));
    EXPECT_EQ(background.GetColor("_TopColor"), Color::Clear());

    background.SetColor("_TopColor", top);
    // This name starts with the same letters as "_TopColor", so a lookup that compared only a
    // prefix would mix up the two.
    background.SetColor("_TopBottom", bottom);
    background.SetColor("_TopColor", bottom);
    background.SetColor("_TopColor", top);
    EXPECT_EQ(background.GetColor("_TopColor"), top);
    EXPECT_EQ(background.GetColor("_TopBottom"), bottom);
    // The four named calls touch two names: with "_Color" that makes 3 entries, where appending on
    // each call would give 5.
    EXPECT_EQ(background.ColorProperties().size(), 3u) << "setting again must not add a second entry";

    // The main colour is the "_Color" property.
    background.SetColor("_Color", top);
    EXPECT_EQ(background.GetColor(), top);
    background.SetColor(bottom);
    EXPECT_EQ(background.GetColor("_Color"), bottom);

    // The clone carries over every property and the shader, then lives apart: blackening its
    // "_TopColor" leaves the original at its old value.
    MaterialPtr copy = background.Clone();
    copy->SetColor("_TopColor", Color::Black());
    EXPECT_EQ(copy->GetColor("_TopBottom"), bottom);
    EXPECT_EQ(copy->Shader(), "gradient");
    EXPECT_EQ(background.GetColor("_TopColor"), top);
}

// Compares prism boxes with closed formulas. Since a face points to +X, the first corner lies half
// a step, pi / sides, away from that axis, and the reach along X is radius * cos(pi / sides), not
// the radius.
TEST(RenderState, PrismBoundsPerSideCount)
{
    // A face always faces +X; corners are `radius` from the axis; the body is centred on the origin.
    const float r = 2.0f;
    const float h = 0.5f;
    const float pi = Mathf::PI;
    struct Case
    {
        int sides;
        bool smooth;
        Vector3 center;
        // Full extent along each axis, not half. For the square with r = 2 that is 2 * 1.414 =
        // 2.83 in X and Z, and 0.5 in Y.
        Vector3 size;
    };
    // For seven sides with r = 2, X runs from -2 at the corner to 2 * cos(pi / 7) = 1.80 at the
    // face: width 3.80, centre -0.10. In Z the farthest corners are at 3 * pi / 7, where the sine
    // equals cos(pi / 14), giving 3.90.
    const Case cases[] = {
        {4, false, {0.0f, 0.0f, 0.0f}, {r * std::sqrt(2.0f), h, r * std::sqrt(2.0f)}},
        {6, false, {0.0f, 0.0f, 0.0f}, {r * std::sqrt(3.0f), h, 2.0f * r}},
        // Odd counts: a flat face toward +X, a corner toward -X, so the box is off centre.
        {7,
         false,
         {-0.5f * r * (1.0f - std::cos(pi / 7.0f)), 0.0f, 0.0f},
         {r * (1.0f + std::cos(pi / 7.0f)), h, 2.0f * r * std::cos(pi / 14.0f)}},
        {8, false, {0.0f, 0.0f, 0.0f}, {2.0f * r * std::cos(pi / 8.0f), h, 2.0f * r * std::cos(pi / 8.0f)}},
        {48, true, {0.0f, 0.0f, 0.0f}, {2.0f * r * std::cos(pi / 48.0f), h, 2.0f * r * std::cos(pi / 48.0f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("sides " + std::to_string(c.sides));
        MeshPtr mesh = MeshFactory::Prism(c.sides, r, h, c.smooth);
        ExpectNear(mesh->GetBounds().center, c.center);
        ExpectNear(mesh->GetBounds().size, c.size);
        // The collider corners are the drawn corners.
        for (int k = 0; k < c.sides; ++k)
        {
            const Vector3 corner = MeshFactory::PrismCorner(c.sides, r, k);
            const bool drawn =
                std::any_of(mesh->positions.begin(), mesh->positions.end(),
                            [&](const Vector3& p) {
                                // Only X and Z are compared, as the corner's height doesn't matter
                                // here. Asking for p.y > 0 limits the match to vertices of the top
                                // edge.
                                return std::fabs(p.x - corner.x) < Eps && std::fabs(p.z - corner.z) < Eps && p.y > 0.0f;
                            });
            EXPECT_TRUE(drawn) << "corner " << k;
        }
    }

    // A square's sides face the four axes, each flat at r / sqrt(2) from the axis.
    MeshPtr square = MeshFactory::Prism(4, r, h);
    std::vector<Vector3> faces;
    for (size_t i = 0; i < square->VertexCount(); ++i)
    {
        const Vector3& n = square->normals[i];
        // Keeps the side vertices and skips the caps, whose normals are vertical.
        if (std::fabs(n.y) < Eps)
        {
            // The dot product of a point with a unit normal is the distance of its plane from the
            // origin, so every side vertex must give 2 / 1.414 = 1.414.
            EXPECT_NEAR(Vector3::Dot(square->positions[i], n), r / std::sqrt(2.0f), Eps);
            // Vertices of one side share a normal, so each direction is kept once and the list
            // ends with one entry per side.
            if (std::none_of(faces.begin(), faces.end(), [&](const Vector3& f) { return f == n; }))
            {
                faces.push_back(n);
            }
        }
    }
    ASSERT_EQ(faces.size(), 4u);
    for (const Vector3& axis :
         {Vector3{1.0f, 0.0f, 0.0f}, Vector3{-1.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 1.0f}, Vector3{0.0f, 0.0f, -1.0f}})
    {
        EXPECT_TRUE(
            std::any_of(faces.begin(), faces.end(), [&](const Vector3& f) { return (f - axis).Magnitude() < Eps; }));
    }
}

// Checks every triangle of every factory shape for three things: it has area, it winds the same
// way as its vertex normals, and on closed shapes it faces outward.
TEST(RenderState, FactoryMeshesAreWellFormedAndFaceTheirNormals)
{
    struct Case
    {
        std::string label;
        MeshPtr mesh;
        // True for solids surrounding the origin, where outward can be judged from the position
        // alone. Flat shapes lie in a plane through the origin, so that test would give zero for
        // them.
        bool closedAroundOrigin;
    };
    // The disc is a ring with inner radius 0, where the inner edge shrinks to one point. The
    // sphere's poles do the same, and triangles collapsed there would fail the area check.
    const Case cases[] = {
        {"square", MeshFactory::Prism(4, 1.0f, 0.4f), true},
        {"heptagon", MeshFactory::Prism(7, 1.5f, 0.4f), true},
        {"circle", MeshFactory::Prism(40, 1.0f, 0.4f, true), true},
        {"coin", MeshFactory::Cylinder(0.5f, 0.1f, 24), true},
        {"sphere", MeshFactory::Sphere(0.5f, 12, 16), true},
        {"quad", MeshFactory::Quad(2.0f, 1.0f), false},
        {"ring", MeshFactory::Ring(0.4f, 0.5f, 32), false},
        {"disc", MeshFactory::Ring(0.0f, 0.5f, 16), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Mesh& mesh = *c.mesh;
        ASSERT_TRUE(mesh.IsValid());
        ASSERT_GT(mesh.TriangleCount(), 0u);
        EXPECT_EQ(mesh.uvs.size(), mesh.VertexCount());
        for (const Vector3& n : mesh.normals)
        {
            EXPECT_NEAR(n.Magnitude(), 1.0f, Eps);
        }
        for (size_t t = 0; t < mesh.TriangleCount(); ++t)
        {
            const Vector3& a = mesh.positions[mesh.indices[3 * t]];
            const Vector3& b = mesh.positions[mesh.indices[3 * t + 1]];
            const Vector3& cc = mesh.positions[mesh.indices[3 * t + 2]];
            // Its direction is the side the winding faces and its length is twice the triangle's
            // area, so one product serves all the checks below.
            const Vector3 front = Vector3::Cross(b - a, cc - a);
            ASSERT_GT(front.Magnitude(), 1e-7f) << "triangle " << t << " has no area";
            for (size_t v = 0; v < 3; ++v)
            {
                // Greater than zero, not parallel: on smooth shapes the vertex normals tilt away
                // from the flat triangle but must stay on its front side.
                ASSERT_GT(Vector3::Dot(front, mesh.normals[mesh.indices[3 * t + v]]), 0.0f)
                    << "triangle " << t << " winds against its normals";
            }
            if (c.closedAroundOrigin)
            {
                // The triangle's middle, seen as a direction from the origin, stands for outward.
                // This holds because these solids are convex and contain the origin.
                ASSERT_GT(Vector3::Dot(front, (a + b + cc) / 3.0f), 0.0f) << "triangle " << t << " faces inward";
            }
        }
    }
}

// Follows one box through scale, rotation and a parent, comparing WorldBounds first with
// hand-worked numbers and then with the transformed vertices.
TEST(RenderState, WorldBoundsOfARotatedScaledMesh)
{
    World world;
    // A 2 x 2 x 2 box: a square prism whose corners are sqrt(2) from its axis.
    GameObject* box = MeshObject(world, MeshFactory::Prism(4, std::sqrt(2.0f), 2.0f));
    Transform& t = box->GetTransform();
    t.SetPosition({1.0f, 2.0f, 3.0f});
    t.SetLocalScale({2.0f, 1.0f, 1.0f});
    t.SetEulerAngles({0.0f, 45.0f, 0.0f});
    auto* renderer = box->GetComponent<MeshRenderer>();

    // Scaled to 4 x 2 x 2, then turned 45 degrees: each corner reaches (2 + 1) / sqrt(2) out.
    const float reach = 3.0f / std::sqrt(2.0f);
    Bounds b = renderer->WorldBounds();
    ExpectNear(b.center, {1.0f, 2.0f, 3.0f});
    ExpectNear(b.size, {2.0f * reach, 2.0f, 2.0f * reach});

    // Under a scaled, moved parent the box follows the whole chain.
    GameObject* parent = world.CreateGameObject("parent");
    parent->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    parent->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    // Passing false keeps the local values, so the box moves with its new parent: 2 * (1, 2, 3) +
    // (0, 10, 0) = (2, 14, 6), and its size doubles. Keeping the world pose instead would leave
    // the bounds as they were.
    t.SetParent(&parent->GetTransform(), false);
    b = renderer->WorldBounds();
    ExpectNear(b.center, {2.0f, 14.0f, 6.0f});
    ExpectNear(b.size, {4.0f * reach, 4.0f, 4.0f * reach});

    // Every vertex where the transform puts it lies in the box, and the box is tight.
    Vector3 lo{1e9f, 1e9f, 1e9f};
    // The starting limits are inverted, low above high, so that the first vertex replaces both.
    Vector3 hi{-1e9f, -1e9f, -1e9f};
    for (const Vector3& p : box->GetComponent<MeshFilter>()->SharedMesh()->positions)
    {
        const Vector3 w = t.TransformPoint(p);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    // The mesh is itself a box, so its local corners are vertices and an exact fit can be demanded
    // after the turn.
    ExpectNear(b.Min(), lo);
    ExpectNear(b.Max(), hi);

    // Without a mesh: an empty box where the object stands.
    GameObject* bare = world.CreateGameObject("bare");
    bare->GetTransform().SetPosition({5.0f, 6.0f, 7.0f});
    const Bounds empty = bare->AddComponent<MeshRenderer>()->WorldBounds();
    ExpectNear(empty.center, {5.0f, 6.0f, 7.0f});
    ExpectNear(empty.size, Vector3::Zero());
}

// The root's uneven scale acts on a rotated child, which shears it. No single position, rotation
// and scale can express that, so the matrix must be built up through the parent chain to agree
// with TransformPoint.
TEST(RenderState, LocalToWorldMatrixAgreesWithTransform)
{
    World world;
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", &root->GetTransform());
    root->GetTransform().SetPosition({1.0f, -2.0f, 3.0f});
    root->GetTransform().SetEulerAngles({10.0f, 70.0f, -30.0f});
    root->GetTransform().SetLocalScale({1.0f, 2.0f, 0.5f});
    child->GetTransform().SetLocalPosition({0.5f, 1.0f, -4.0f});
    child->GetTransform().SetLocalEulerAngles({-45.0f, 5.0f, 90.0f});
    child->GetTransform().SetLocalScale({3.0f, 1.0f, 2.0f});

    const Matrix4x4 m = Matrix4x4::LocalToWorld(child->GetTransform());
    // An inverse exists because no scale is zero; the scale factors multiply to 6.
    const Matrix4x4 back = m.Inverse();
    const Matrix4x4 identity = m * back;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(identity.m[i], Matrix4x4::Identity().m[i], Eps) << "element " << i;
    }
    for (const Vector3& p : {Vector3{0.0f, 0.0f, 0.0f}, Vector3{1.0f, 2.0f, 3.0f}, Vector3{-0.5f, 4.0f, -1.0f}})
    {
        const Vector3 w = child->GetTransform().TransformPoint(p);
        ExpectNear(m.MultiplyPoint3x4(p), w);
        // Both point functions must agree here, since moving, turning and scaling leave nothing to
        // divide by.
        ExpectNear(m.MultiplyPoint(p), w);
        ExpectNear(back.MultiplyPoint3x4(w), p);
    }
    const Quaternion q = Quaternion::Euler(20.0f, -35.0f, 60.0f);
    ExpectNear(Matrix4x4::Rotate(q).MultiplyVector({0.3f, -1.0f, 2.0f}), q * Vector3{0.3f, -1.0f, 2.0f});
}

// Quads and rings stand upright in the XY plane. A 90 degree turn about X must lay them down with
// normal and winding both facing +Y, or they would be seen from behind when viewed from above.
TEST(RenderState, SpriteTurnedToNinetyDegreesLiesFlatFacingUp)
{
    World world;
    const Quaternion flat = Quaternion::Euler(90.0f, 0.0f, 0.0f);

    MeshPtr quad = MeshFactory::Quad(1.0f, 1.0f);
    for (const Vector3& n : quad->normals)
    {
        ExpectNear(flat * n, Vector3::Up());
    }
    // The front of the first triangle, turned the same way, points up too.
    const Vector3 a = flat * quad->positions[quad->indices[0]];
    const Vector3 b = flat * quad->positions[quad->indices[1]];
    const Vector3 c = flat * quad->positions[quad->indices[2]];
    EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
    MeshPtr ring = MeshFactory::Ring(0.3f, 0.5f, 16);
    ExpectNear(flat * ring->normals[0], Vector3::Up());

    GameObject* circle = world.CreateGameObject("circle");
    auto* sprite = circle->AddComponent<SpriteRenderer>("circle", Vector2{2.0f, 3.0f});
    circle->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    // Upright, the size is width by height with no depth. After the turn the height of 3 moves
    // from Y to Z, which leaves Y flat.
    ExpectNear(sprite->WorldBounds().size, {2.0f, 3.0f, 0.0f});
    circle->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    const Bounds lying = sprite->WorldBounds();
    ExpectNear(lying.center, {0.0f, 1.0f, 0.0f});
    ExpectNear(lying.size, {2.0f, 0.0f, 3.0f});

    // The tint is the sprite's own, apart from the material.
    sprite->SetColor(Color(1.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_EQ(sprite->GetColor().a, 0.25f);
    // Setting the tint must not create a material copy, so tinted sprites can go on sharing one.
    EXPECT_FALSE(sprite->HasOwnMaterial());
}

// Being listed and being visible are separate. Disabling the component or deactivating the object
// hides a renderer, yet it stays in the world's list until it is destroyed.
TEST(RenderState, RenderersAreListedAndVisibleOnlyWhenActiveAndEnabled)
{
    World world;
    GameObject* a = MeshObject(world, MeshFactory::Quad(1.0f, 1.0f));
    GameObject* b = world.CreateGameObject("b");
    auto* sprite = b->AddComponent<SpriteRenderer>();
    auto* mesh = a->GetComponent<MeshRenderer>();
    const std::vector<Renderer*> expected{mesh, sprite};
    // Order matters in this comparison: the renderers appear in the order they were added.
    EXPECT_EQ(world.Renderers().Items(), expected);

    EXPECT_TRUE(mesh->IsVisible());
    mesh->SetEnabled(false);
    EXPECT_FALSE(mesh->IsVisible());
    mesh->SetEnabled(true);
    a->SetActive(false);
    EXPECT_FALSE(mesh->IsVisible());

    world.DestroyImmediate(b);
    // Reads the sprite after its object was destroyed, so this relies on the component staying
    // readable until the next Step. The list is checked only after that Step.
    EXPECT_FALSE(sprite->IsVisible());
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(world.Renderers().Items(), std::vector<Renderer*>{mesh});
}

namespace
{
// With these values the last particle is gone at 0.5 + 1.0 = 1.5 seconds, and a particle of age t
// has travelled between t and 3t. Each start colour has red or blue at full, which the tests use
// to recognise it.
ParticleSystemSettings Burst()
{
    ParticleSystemSettings s;
    s.burstCount = 12;
    s.duration = 0.5f;
    s.lifetime = 1.0f;
    s.startSpeedMin = 1.0f;
    s.startSpeedMax = 3.0f;
    s.startColors = {Color(1.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1.0f)};
    return s;
}
} // namespace

// Simulate is asked about chosen moments without moving the world, then the world is stepped to
// see when playing ends.
TEST(RenderState, ParticleBurstLivesItsLifetimeAndThenEnds)
{
    World world;
    GameObject* effect = world.CreateGameObject("splash");
    auto* system = effect->AddComponent<ParticleSystem>(Burst());
    EXPECT_EQ(world.ParticleSystems().Items(), std::vector<ParticleSystem*>{system});
    EXPECT_FALSE(system->IsPlaying());

    // Moves the clock off zero before playing, so a start time wrongly left at zero would show up.
    world.Step(0.25f);
    system->Play();
    const double start = system->PlayTime();
    EXPECT_DOUBLE_EQ(start, world.GetTime().GameTime());
    EXPECT_TRUE(system->IsPlaying());

    std::vector<Particle> live;
    system->Simulate(start, live);
    ASSERT_EQ(live.size(), 12u);
    // The same list is passed again and must still hold 12, not 24: Simulate replaces its
    // contents.
    system->Simulate(start + 0.5, live);
    ASSERT_EQ(live.size(), 12u);
    for (const Particle& p : live)
    {
        // The effect stands at the origin, so the length of the position is the distance
        // travelled: speeds 1 to 3 over 0.5 seconds give 0.5 to 1.5.
        const float distance = p.position.Magnitude();
        EXPECT_GE(distance, 0.5f - Eps);
        EXPECT_LE(distance, 1.5f + Eps);
        EXPECT_NEAR(p.color.a, 0.5f, Eps) << "half-way through life, half faded";
        EXPECT_TRUE(p.color.r == 1.0f || p.color.b == 1.0f);
    }
    // A particle is already gone at exactly its lifetime. Times before the start must give none
    // either.
    system->Simulate(start + 1.0, live);
    EXPECT_TRUE(live.empty()) << "a burst is gone once its lifetime has passed";
    system->Simulate(start - 0.1, live);
    EXPECT_TRUE(live.empty());

    // Still playing until duration plus lifetime of game time has gone by.
    for (int i = 0; i < 5; ++i)
    {
        // Five steps make 1.25 seconds, short of 1.5. The sixth lands exactly on 1.5 and must end
        // it; quarters are exact in binary, so rounding can't blur that limit.
        world.Step(0.25f);
    }
    EXPECT_TRUE(system->IsPlaying());
    world.Step(0.25f);
    EXPECT_FALSE(system->IsPlaying());
}

// Particle state is a function of seed and time: asking twice for one moment gives identical
// results, and times may be asked for in any order. Each Play picks a new seed so that repeated
// effects look different.
TEST(RenderState, ParticleSimulationIsRepeatableAndSeededPerPlay)
{
    World world;
    ParticleSystemSettings settings = Burst();
    settings.gravity = {0.0f, -10.0f, 0.0f};
    settings.shape = ParticleShape::UpwardBurst;
    auto* system = world.CreateGameObject("fx")->AddComponent<ParticleSystem>(settings);
    system->Play();
    std::vector<Particle> first;
    std::vector<Particle> again;
    system->Simulate(0.3, first);
    system->Simulate(0.3, again);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].color, again[i].color);
        EXPECT_EQ(first[i].size, again[i].size);
    }

    // Upward burst starts upward (a particle thrown almost sideways may already sink a little),
    // and gravity brings every particle down in the end.
    std::vector<Particle> late;
    system->Simulate(0.05, late);
    ASSERT_FALSE(late.empty());
    float meanY = 0.0f;
    for (const Particle& p : late)
    {
        meanY += p.position.y / static_cast<float>(late.size());
    }
    EXPECT_GT(meanY, 0.0f);
    // Near the end of life gravity has pulled down 0.5 * 10 * 0.99 * 0.99 = 4.9, while the fastest
    // particle could climb only 3 * 0.99 = 2.97.
    system->Simulate(0.99, late);
    for (const Particle& p : late)
    {
        EXPECT_LT(p.position.y, 0.0f);
    }

    const unsigned firstSeed = system->Seed();
    system->Play();
    EXPECT_NE(system->Seed(), firstSeed);
    // No Step has run between the two plays, so 0.3 is the same age in both and only the seed can
    // make the positions differ.
    system->Simulate(0.3, again);
    EXPECT_NE(first[0].position, again[0].position);
}

// Covers how the live count builds up in a looping effect, and the two ways to end one: Stop, and
// deactivating its object.
TEST(RenderState, ParticleStopLoopingAndDeactivation)
{
    World world;
    ParticleSystemSettings settings = Burst();
    settings.looping = true;
    settings.emissionRate = 10.0f; // five more per half-second cycle
    GameObject* object = world.CreateGameObject("fountain");
    auto* system = object->AddComponent<ParticleSystem>(settings);
    system->Play();
    std::vector<Particle> live;
    // At the very start only the burst exists, so the first streamed particle comes later than the
    // cycle's beginning.
    system->Simulate(0.0, live);
    EXPECT_EQ(live.size(), 12u);
    // Just before the next cycle: all five streamed particles are out, and the second burst at 0.5
    // hasn't been added yet.
    system->Simulate(0.49, live);
    EXPECT_EQ(live.size(), 17u);
    // Long after, every cycle begun within the last lifetime shows: the current one (burst and
    // two streamed), the one before (all 17) and three late ones of the cycle before that.
    system->Simulate(100.2, live);
    EXPECT_EQ(live.size(), 12u + 2u + 17u + 3u);
    // Ten seconds in all, far beyond the 1.5 after which the same effect without looping would
    // have ended.
    for (int i = 0; i < 200; ++i)
    {
        world.Step(0.05f);
    }
    EXPECT_TRUE(system->IsPlaying());

    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    // A playing loop would have particles at this moment, so the empty list shows that Stop
    // removes those in flight too.
    system->Simulate(world.GetTime().GameTime(), live);
    EXPECT_TRUE(live.empty());

    system->Play();
    // No Step follows, so playing must end with the deactivation itself and not at the next
    // update.
    object->SetActive(false);
    EXPECT_FALSE(system->IsPlaying()) << "a pooled effect put away stops";
}
