// The physics queries. In this file:
//   filters and order    layer masks, disabled colliders, creation order, the first hit
//   contact              touching against a hair apart, a ball against a prism's edges and
//                        corners, turned and tilted boxes against platforms and their edges
//   transforms           scale, rotation and centre; destroyed objects; changes since the last
//                        query; the quick first step against the exact test; layer changes
//   prisms in boxes      a prism's centre inside or just outside a box, half in a turned one
#include "engine/Physics.h"

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrismCollider.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
const float Apothem6 = std::sqrt(3.0f) / 2.0f; // centre to face of a hexagon of radius 1
const float Sqrt2 = std::sqrt(2.0f);

std::vector<std::string> Names(const std::vector<Collider*>& colliders)
{
    std::vector<std::string> names;
    for (const Collider* c : colliders)
    {
        names.push_back(c->GetGameObject().Name());
    }
    return names;
}

std::vector<std::string> SphereHits(const Vector3& center, float radius, int mask = Physics::AllLayers)
{
    std::vector<Collider*> hits;
    const int count = Physics::OverlapSphere(center, radius, mask, hits);
    EXPECT_EQ(count, static_cast<int>(hits.size()));
    return Names(hits);
}

std::vector<std::string> BoxHits(const Vector3& center, const Vector3& half, const Quaternion& rotation,
                                 int mask = Physics::AllLayers)
{
    std::vector<Collider*> hits;
    const int count = Physics::OverlapBox(center, half, rotation, mask, hits);
    EXPECT_EQ(count, static_cast<int>(hits.size()));
    return Names(hits);
}

GameObject* Make(World& world, const std::string& name, const Vector3& position = {}, int layer = 0)
{
    GameObject* object = world.CreateGameObject(name);
    object->GetTransform().SetPosition(position);
    object->SetLayer(layer);
    return object;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(Physics, LayerMaskPicksLayers)
{
    World world;
    Make(world, "zero", {}, 0)->AddComponent<SphereCollider>(1.0f);
    Make(world, "three", {}, 3)->AddComponent<SphereCollider>(1.0f);
    Make(world, "eight", {}, 8)->AddComponent<SphereCollider>(1.0f);
    Make(world, "last", {}, 31)->AddComponent<SphereCollider>(1.0f);
    Make(world, "nowhere", {}, 40)->AddComponent<SphereCollider>(1.0f);

    struct Case
    {
        int mask;
        Strings expected;
    };
    const Case cases[] = {
        {Physics::AllLayers, {"zero", "three", "eight", "last"}},
        {Physics::LayerMask(3), {"three"}},
        {Physics::LayerMask(3) | Physics::LayerMask(8), {"three", "eight"}},
        {Physics::LayerMask(31), {"last"}},
        {~Physics::LayerMask(0), {"three", "eight", "last"}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(SphereHits({}, 0.5f, c.mask), c.expected);
        EXPECT_EQ(BoxHits({}, {0.5f, 0.5f, 0.5f}, Quaternion::Identity(), c.mask), c.expected);
    }
    EXPECT_EQ(Physics::LayerMask(-1), 0);
    EXPECT_EQ(Physics::LayerMask(32), 0);
}

TEST(Physics, DisabledCollidersAndInactiveObjectsAreSkipped)
{
    World world;
    Make(world, "plain")->AddComponent<SphereCollider>(1.0f);
    auto* disabled = Make(world, "disabled")->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    disabled->SetEnabled(false);
    GameObject* inactive = Make(world, "inactive");
    inactive->AddComponent<PrismCollider>(6, 1.0f, 0.5f);
    inactive->SetActive(false);
    GameObject* parent = Make(world, "parent");
    GameObject* child = world.CreateGameObject("child", &parent->GetTransform());
    child->AddComponent<SphereCollider>(1.0f);
    parent->SetActive(false);

    EXPECT_EQ(SphereHits({}, 0.1f), Strings{"plain"});
    EXPECT_EQ(BoxHits({}, {0.1f, 0.1f, 0.1f}, Quaternion::Identity()), Strings{"plain"});

    disabled->SetEnabled(true);
    inactive->SetActive(true);
    parent->SetActive(true);
    EXPECT_EQ(SphereHits({}, 0.1f), (Strings{"plain", "disabled", "inactive", "child"}));
}

TEST(Physics, ResultsComeInCreationOrder)
{
    World world;
    // Made right to left, of mixed kinds, so neither position nor shape explains the order.
    Make(world, "c", {2, 0, 0})->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    GameObject* a = Make(world, "a", {0, 0, 0});
    a->AddComponent<SphereCollider>(0.5f);
    Make(world, "b", {1, 0, 0})->AddComponent<PrismCollider>(8, 0.5f, 1.0f);

    // A stale result list is cleared first.
    std::vector<Collider*> hits(3, nullptr);
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 3.0f, Physics::AllLayers, hits), 3);
    EXPECT_EQ(Names(hits), (Strings{"c", "a", "b"}));
    EXPECT_EQ(Physics::OverlapBox({1, 0, 0}, {3, 1, 1}, Quaternion::Identity(), Physics::AllLayers, hits), 3);
    EXPECT_EQ(Names(hits), (Strings{"c", "a", "b"}));

    // A collider made later comes last, also after an earlier one is gone.
    world.DestroyImmediate(a);
    world.Step(0.016f);
    Make(world, "d", {1, 0, 0})->AddComponent<SphereCollider>(0.5f);
    EXPECT_EQ(SphereHits({1, 0, 0}, 3.0f), (Strings{"c", "b", "d"}));

    EXPECT_EQ(Physics::OverlapSphere({50, 0, 0}, 1.0f, Physics::AllLayers, hits), 0);
    EXPECT_TRUE(hits.empty());
}

TEST(Physics, TheFirstHitIsTheFrontOfTheFullList)
{
    World world;
    // Made right to left on two layers, so the first hit is neither the nearest nor the leftmost.
    Make(world, "c", {2, 0, 0}, 1)->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    Make(world, "a", {0, 0, 0}, 0)->AddComponent<SphereCollider>(0.5f);
    Make(world, "b", {1, 0, 0}, 1)->AddComponent<PrismCollider>(8, 0.5f, 1.0f);
    Make(world, "off", {1, 0, 0}, 0)->AddComponent<SphereCollider>(0.5f)->SetEnabled(false);

    struct Query
    {
        Vector3 center;
        float reach;
        int mask;
    };
    const Query queries[] = {
        {{1, 0, 0}, 3.0f, Physics::AllLayers},    // all three: the one made first
        {{0, 0, 0}, 0.6f, Physics::AllLayers},    // only the sphere, made second
        {{1, 0, 0}, 3.0f, Physics::LayerMask(0)}, // one layer: the disabled one is not found
        {{1, 0, 0}, 0.4f, Physics::LayerMask(1)}, // the prism alone on its layer
        {{50, 0, 0}, 1.0f, Physics::AllLayers},   // nothing
    };
    for (const Query& q : queries)
    {
        std::vector<Collider*> hits;
        Physics::OverlapSphere(q.center, q.reach, q.mask, hits);
        EXPECT_EQ(Physics::FirstOverlapSphere(q.center, q.reach, q.mask), hits.empty() ? nullptr : hits.front())
            << "sphere at x " << q.center.x << " mask " << q.mask;
        const Vector3 half{q.reach, q.reach, q.reach};
        Physics::OverlapBox(q.center, half, Quaternion::Identity(), q.mask, hits);
        EXPECT_EQ(Physics::FirstOverlapBox(q.center, half, Quaternion::Identity(), q.mask),
                  hits.empty() ? nullptr : hits.front())
            << "box at x " << q.center.x << " mask " << q.mask;
    }
    EXPECT_EQ(Physics::FirstOverlapSphere({1, 0, 0}, 3.0f, Physics::AllLayers)->GetGameObject().Name(), "c");
    EXPECT_EQ(Physics::FirstOverlapBox({1, 0, 0}, {0.4f, 0.4f, 0.4f}, Quaternion::Identity(), Physics::LayerMask(1))
                  ->GetGameObject()
                  .Name(),
              "b");
}

namespace
{
enum class Shape
{
    Sphere,  // radius 1
    Box,     // size 2
    Hexagon, // radius 1, height 2
};

void AddShape(GameObject& object, Shape shape)
{
    switch (shape)
    {
    case Shape::Sphere:
        object.AddComponent<SphereCollider>(1.0f);
        break;
    case Shape::Box:
        object.AddComponent<BoxCollider>(Vector3{2, 2, 2});
        break;
    case Shape::Hexagon:
        object.AddComponent<PrismCollider>(6, 1.0f, 2.0f);
        break;
    }
}
} // namespace

TEST(Physics, TouchingCountsAndAHairApartDoesNot)
{
    // Each query shape is placed exactly against each collider shape, then 0.001 further out.
    struct Case
    {
        const char* name;
        Shape shape;
        bool boxQuery; // a cube of half size 0.5, otherwise a ball of radius 0.5
        Vector3 touching;
        Vector3 outward;
        Quaternion turn = Quaternion::Identity(); // of the query cube
    };
    const Vector3 rim = Vector3{0, 1, 1}.Normalized();
    const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const Case cases[] = {
        {"ball on ball", Shape::Sphere, false, x * 1.5f, x},
        {"ball on box face", Shape::Box, false, y * 1.5f, y},
        {"ball on box corner", Shape::Box, false, Vector3{1, 1, 1} + Vector3{1, 1, 1}.Normalized() * 0.5f,
         Vector3{1, 1, 1}.Normalized()},
        {"ball on hexagon side", Shape::Hexagon, false, x * (Apothem6 + 0.5f), x},
        {"ball on hexagon cap", Shape::Hexagon, false, y * 1.5f, y},
        {"ball on hexagon corner", Shape::Hexagon, false, z * 1.5f, z},
        {"cube on ball", Shape::Sphere, true, z * 1.5f, z},
        {"cube on box face", Shape::Box, true, z * 1.5f, z},
        {"cube on hexagon side", Shape::Hexagon, true, x * (Apothem6 + 0.5f), x},
        {"cube on hexagon cap", Shape::Hexagon, true, y * 1.5f, y},
        {"cube on hexagon corner", Shape::Hexagon, true, z * 1.5f, z},
        // A face of the cube square to the rim corner, the point farthest from the middle.
        {"cube on hexagon rim corner", Shape::Hexagon, true, Vector3{0, 1, 1} + rim * 0.5f, rim,
         Quaternion::AngleAxis(-45, x)},
    };
    // Once upright at the origin, once moved and turned with the query following it: then no
    // value is exact and touching has to survive rounding.
    for (bool placed : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (placed ? " (placed)" : ""));
            World world;
            GameObject* target = Make(world, "target");
            AddShape(*target, c.shape);
            if (placed)
            {
                target->GetTransform().SetPosition({3, -7, 11});
                target->GetTransform().SetEulerAngles({10, 30, 50});
            }
            const Transform& frame = target->GetTransform();
            auto hits = [&](const Vector3& local)
            {
                const Vector3 at = frame.TransformPoint(local);
                return c.boxQuery ? BoxHits(at, {0.5f, 0.5f, 0.5f}, frame.Rotation() * c.turn) : SphereHits(at, 0.5f);
            };
            EXPECT_EQ(hits(c.touching), Strings{"target"});
            EXPECT_EQ(hits(c.touching + c.outward * 0.001f), Strings{});
        }
    }
}

TEST(Physics, BallAgainstPrismFollowsTheEdgesNotTheCircle)
{
    // Hexagon of radius 1 and height 0.5: faces toward ±X, corners toward ±Z. Points are given in
    // the platform's own frame; the table runs on an upright platform at the origin and on one
    // moved, turned and tilted, which must not change the answers.
    struct Case
    {
        const char* name;
        Vector3 point;
        float radius;
        bool hit;
    };
    const float deg80 = 80.0f * Mathf::Deg2Rad;
    const Vector3 besideCorner{0.99f * std::cos(deg80), 0.0f, 0.99f * std::sin(deg80)};
    const Case cases[] = {
        {"inside", {0.5f, 0.0f, 0.3f}, 0.0f, true},
        // Inside the circle through the corners but 0.064 off the nearest face.
        {"beside a corner, inside the circle", besideCorner, 0.05f, false},
        {"beside a corner, reaching the face", besideCorner, 0.07f, true},
        {"past a face, out of reach", {Apothem6 + 0.03f, 0.0f, 0.0f}, 0.025f, false},
        {"past a face, in reach", {Apothem6 + 0.03f, 0.0f, 0.0f}, 0.035f, true},
        {"past a corner, out of reach", {0.0f, 0.0f, 1.05f}, 0.045f, false},
        {"past a corner, in reach", {0.0f, 0.0f, 1.05f}, 0.055f, true},
        {"above the cap, out of reach", {0.2f, 0.3f, 0.1f}, 0.045f, false},
        {"above the cap, in reach", {0.2f, 0.3f, 0.1f}, 0.055f, true},
        {"beside the rim, out of reach", {Apothem6 + 0.03f, 0.29f, 0.0f}, 0.049f, false},
        {"beside the rim, in reach", {Apothem6 + 0.03f, 0.29f, 0.0f}, 0.051f, true},
    };
    for (bool placed : {false, true})
    {
        World world;
        GameObject* platform = Make(world, "platform");
        platform->AddComponent<PrismCollider>(6, 1.0f, 0.5f);
        if (placed)
        {
            platform->GetTransform().SetPosition({3, 10, -2});
            platform->GetTransform().SetEulerAngles({20, 37, 0});
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (placed ? " (placed)" : ""));
            const Vector3 worldPoint = platform->GetTransform().TransformPoint(c.point);
            EXPECT_EQ(SphereHits(worldPoint, c.radius), c.hit ? Strings{"platform"} : Strings{});
        }
    }

    // A round platform (32 sides) does hold the point beside the hexagon's corner.
    World world;
    Make(world, "round")->AddComponent<PrismCollider>(32, 1.0f, 0.5f);
    EXPECT_EQ(SphereHits(besideCorner, 0.0f), Strings{"round"});
}

TEST(Physics, PrismFacesAndCornersFollowTheDocumentedAngles)
{
    // A square has its faces toward ±X and ±Z.
    const Vector3 first = PrismCollider::Corner(4, Sqrt2, 0);
    EXPECT_NEAR(first.x, 1.0f, 1e-6f);
    EXPECT_NEAR(first.z, 1.0f, 1e-6f);
    World world;
    Make(world, "square")->AddComponent<PrismCollider>(4, Sqrt2, 2.0f);
    for (const Vector3& side : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}})
    {
        EXPECT_EQ(SphereHits(side * 1.02f, 0.015f), Strings{}) << side.x << "," << side.z;
        EXPECT_EQ(SphereHits(side * 1.02f, 0.025f), Strings{"square"}) << side.x << "," << side.z;
    }
    // A heptagon has a face toward +X (0.901 out) and a corner toward -X (1 out).
    Make(world, "heptagon", {0, 0, 20})->AddComponent<PrismCollider>(7, 1.0f, 1.0f);
    const Vector3 small{0.1f, 0.1f, 0.1f};
    EXPECT_EQ(BoxHits({-1.05f, 0, 20}, small, Quaternion::Identity()), Strings{"heptagon"});
    EXPECT_EQ(BoxHits({1.05f, 0, 20}, small, Quaternion::Identity()), Strings{});

    // Too few sides make a triangle.
    auto* triangle = Make(world, "triangle", {10, 0, 0})->AddComponent<PrismCollider>(2, 1.0f, 1.0f);
    EXPECT_EQ(triangle->Sides(), 3);
}

TEST(Physics, TurnedBoxAgainstPlatform)
{
    World world;
    GameObject* platform = Make(world, "platform", {0, 10, 0});
    platform->AddComponent<PrismCollider>(6, 2.0f, 0.5f);
    const Vector3 cube{1, 1, 1};
    const Quaternion onEdge = Quaternion::AngleAxis(45, {0, 0, 1});

    // Standing on an edge the cube reaches sqrt(2) down, on a face only 1.
    const Vector3 above{0, 10.25f + 1.3f, 0};
    EXPECT_EQ(BoxHits(above, cube, onEdge), Strings{"platform"});
    EXPECT_EQ(BoxHits(above, cube, Quaternion::Identity()), Strings{});
    EXPECT_EQ(BoxHits({0, 10.25f + Sqrt2 + 0.01f, 0}, cube, onEdge), Strings{});

    // Turning the platform a sixth of a turn about its axis leaves a hexagon unchanged.
    const Vector3 pastFace{2 * Apothem6 + 0.5f + 0.01f, 10, 0};
    EXPECT_EQ(BoxHits(pastFace, {0.5f, 0.5f, 0.5f}, Quaternion::Identity()), Strings{});
    platform->GetTransform().SetEulerAngles({0, 60, 0});
    EXPECT_EQ(BoxHits(pastFace, {0.5f, 0.5f, 0.5f}, Quaternion::Identity()), Strings{});
    // A twelfth of a turn brings a corner (2 from the middle) toward the cube.
    platform->GetTransform().SetEulerAngles({0, 30, 0});
    EXPECT_EQ(BoxHits(pastFace, {0.5f, 0.5f, 0.5f}, Quaternion::Identity()), Strings{"platform"});
}

TEST(Physics, TiltedBoxBesideAPlatformSide)
{
    // A tumbling cube beside the +X face of a tall hexagon: none of its axes is upright, so only
    // the platform's own side normal separates them.
    World world;
    Make(world, "platform")->AddComponent<PrismCollider>(6, 1.0f, 4.0f);
    const Quaternion tumble = Quaternion::Euler(35, 20, 15);
    const Vector3 half{0.2f, 0.2f, 0.2f};
    float reach = 0.0f; // the cube's half width along X
    for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
    {
        reach += 0.2f * std::fabs((tumble * axis).x);
    }
    EXPECT_EQ(BoxHits({Apothem6 + reach - 0.01f, 0.3f, 0.1f}, half, tumble), Strings{"platform"});
    EXPECT_EQ(BoxHits({Apothem6 + reach + 0.01f, 0.3f, 0.1f}, half, tumble), Strings{});
}

TEST(Physics, TurnedBoxAgainstAnEdgeNeedsTheEdgeAxes)
{
    // A cube of half size 1 meets the top front edge of a cube-shaped target with an edge of its
    // own, crossed at right angles. Only the axis across both edges, (0, 1, 1) / sqrt(2), tells
    // them apart: along every face normal their shadows overlap either way.
    const Quaternion crossed = Quaternion::AngleAxis(45, {1, 0, 0}) * Quaternion::AngleAxis(45, {0, 0, 1});
    const Vector3 bisector = Vector3{0, 1, 1}.Normalized();
    const Vector3 edgeMiddle{0, 1, 1};
    for (bool prism : {false, true})
    {
        SCOPED_TRACE(prism ? "square prism" : "box");
        World world;
        GameObject* target = Make(world, "target");
        if (prism)
        {
            target->AddComponent<PrismCollider>(4, Sqrt2, 2.0f);
        }
        else
        {
            target->AddComponent<BoxCollider>(Vector3{2, 2, 2});
        }
        EXPECT_EQ(BoxHits(edgeMiddle + bisector * (Sqrt2 - 0.02f), {1, 1, 1}, crossed), Strings{"target"});
        EXPECT_EQ(BoxHits(edgeMiddle + bisector * (Sqrt2 + 0.02f), {1, 1, 1}, crossed), Strings{});
    }
}

TEST(Physics, ShapesFollowScaleRotationAndCentre)
{
    struct Case
    {
        const char* name;
        std::function<void(World&)> build; // makes one object named "target"
        Vector3 point;
        float radius;
        bool hit;
    };
    const Case cases[] = {
        {"ball grows with its largest scale",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetLocalScale({1, 3, 1});
             o->AddComponent<SphereCollider>(0.5f);
         },
         {1.55f, 0, 0},
         0.06f,
         true},
        {"ball grows with its largest scale, out of reach",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetLocalScale({1, 3, 1});
             o->AddComponent<SphereCollider>(0.5f);
         },
         {1.55f, 0, 0},
         0.04f,
         false},
        {"box stretched by its parent",
         [](World& w)
         {
             GameObject* parent = Make(w, "parent");
             parent->GetTransform().SetLocalScale({2, 1, 1});
             GameObject* o = w.CreateGameObject("target", &parent->GetTransform());
             o->GetTransform().SetLocalPosition({1, 0, 0});
             o->AddComponent<BoxCollider>(Vector3{1, 1, 1});
         },
         {3.05f, 0, 0},
         0.06f,
         true},
        {"box stretched by its parent, not upward",
         [](World& w)
         {
             GameObject* parent = Make(w, "parent");
             parent->GetTransform().SetLocalScale({2, 1, 1});
             GameObject* o = w.CreateGameObject("target", &parent->GetTransform());
             o->GetTransform().SetLocalPosition({1, 0, 0});
             o->AddComponent<BoxCollider>(Vector3{1, 1, 1});
         },
         {2, 0.55f, 0},
         0.04f,
         false},
        {"offset centre turns and scales with the object",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetEulerAngles({0, 0, 90});
             o->GetTransform().SetLocalScale({2, 2, 2});
             o->AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{1, 0, 0});
         },
         {0, 2.95f, 0},
         0.0f,
         true},
        {"offset centre is not left at the unturned place",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetEulerAngles({0, 0, 90});
             o->GetTransform().SetLocalScale({2, 2, 2});
             o->AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{1, 0, 0});
         },
         {2, 0, 0},
         0.5f,
         false},
        {"hexagon widened along X",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetLocalScale({2, 1, 1});
             o->AddComponent<PrismCollider>(6, 1.0f, 1.0f);
         },
         {2 * Apothem6 + 0.03f, 0, 0},
         0.035f,
         true},
        {"hexagon widened along X, out of reach",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetLocalScale({2, 1, 1});
             o->AddComponent<PrismCollider>(6, 1.0f, 1.0f);
         },
         {2 * Apothem6 + 0.03f, 0, 0},
         0.025f,
         false},
        // A heptagon has a face toward +X and a corner toward -X; mirroring swaps them.
        {"heptagon face toward +X",
         [](World& w) { Make(w, "target")->AddComponent<PrismCollider>(7, 1.0f, 1.0f); },
         {0.95f, 0, 0},
         0.01f,
         false},
        {"mirrored heptagon corner toward +X",
         [](World& w)
         {
             GameObject* o = Make(w, "target");
             o->GetTransform().SetLocalScale({-1, 1, 1});
             o->AddComponent<PrismCollider>(7, 1.0f, 1.0f);
         },
         {0.95f, 0, 0},
         0.01f,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world;
        c.build(world);
        EXPECT_EQ(SphereHits(c.point, c.radius), c.hit ? Strings{"target"} : Strings{});
        // A point asked as a box of no size gets the same answer.
        if (c.radius == 0.0f)
        {
            EXPECT_EQ(BoxHits(c.point, {}, Quaternion::Identity()), c.hit ? Strings{"target"} : Strings{});
        }
    }
}

TEST(Physics, DestroyedObjectsAreNotFound)
{
    World world;
    GameObject* gone = Make(world, "gone");
    gone->AddComponent<SphereCollider>(1.0f);
    GameObject* parent = Make(world, "parent");
    world.CreateGameObject("child", &parent->GetTransform())->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    Make(world, "kept")->AddComponent<PrismCollider>(5, 1.0f, 1.0f);
    ASSERT_EQ(world.Colliders().Count(), 3u);

    // Destroyed at once: never found again, although its memory stays until the frame ends.
    world.DestroyImmediate(gone);
    EXPECT_EQ(SphereHits({}, 0.5f), (Strings{"child", "kept"}));
    EXPECT_EQ(BoxHits({}, {0.5f, 0.5f, 0.5f}, Quaternion::Identity()), (Strings{"child", "kept"}));

    // Destroyed at the end of the frame: the whole tree goes, and the registry lets go of it.
    world.Destroy(parent);
    world.Step(0.016f);
    EXPECT_EQ(SphereHits({}, 0.5f), Strings{"kept"});
    EXPECT_EQ(world.Colliders().Count(), 1u);
}

// Where a collider sits is kept between queries; a query must still see every move, turn,
// scale, new parent and new centre made since the last one.
TEST(Physics, QueriesSeeChangesMadeSinceTheLastQuery)
{
    World world;
    GameObject* column = Make(world, "column");
    GameObject* far = Make(world, "far", {50.0f, 0.0f, 0.0f});
    GameObject* target = world.CreateGameObject("target", &column->GetTransform());
    SphereCollider* ball = target->AddComponent<SphereCollider>(0.5f);
    const Vector3 probe{3.0f, 0.0f, 0.0f};
    EXPECT_EQ(SphereHits({}, 0.1f), Strings{"target"});
    EXPECT_EQ(SphereHits(probe, 0.1f), Strings{});

    column->GetTransform().SetPosition(probe);
    EXPECT_EQ(SphereHits(probe, 0.1f), Strings{"target"});
    EXPECT_EQ(BoxHits({}, {0.1f, 0.1f, 0.1f}, Quaternion::Identity()), Strings{});

    column->GetTransform().SetPosition({});
    target->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    column->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // local +Z turns to world +X
    EXPECT_EQ(SphereHits({1.0f, 0.0f, 0.0f}, 0.1f), Strings{"target"});

    column->GetTransform().SetLocalScale({6.0f, 6.0f, 6.0f});
    EXPECT_EQ(SphereHits({6.0f, 0.0f, 0.0f}, 0.1f), Strings{"target"});
    EXPECT_EQ(SphereHits({8.9f, 0.0f, 0.0f}, 0.1f), Strings{"target"}); // the ball reaches 3 out now

    ball->SetCenter({0.0f, 0.0f, 2.0f}); // twelve units out along world +X
    EXPECT_EQ(SphereHits({18.0f, 0.0f, 0.0f}, 0.1f), Strings{"target"});
    EXPECT_EQ(SphereHits({6.0f, 0.0f, 0.0f}, 0.1f), Strings{});

    target->GetTransform().SetParent(&far->GetTransform(), false);
    EXPECT_EQ(SphereHits({18.0f, 0.0f, 0.0f}, 0.1f), Strings{});
    EXPECT_EQ(SphereHits({50.0f, 0.0f, 3.0f}, 0.1f), Strings{"target"});
}

// The queries first set aside shapes plainly out of reach. That step must never drop a shape
// the exact test takes, whatever its shape, turn, scale or height up the column. Each query
// here is pushed out along a random ray until it barely touches the shape, where the exact test
// is about to say no and the quick step has the least room.
TEST(Physics, TheQuickFirstStepNeverDropsAShapeTheExactTestTakes)
{
    World world;
    RandomState random(7);
    for (const float height : {0.0f, 900.0f, 40000.0f})
    {
        GameObject* parent = Make(world, "parent", {3.0f, height, -2.0f});
        parent->GetTransform().SetRotation(Quaternion::Euler(17.0f, 140.0f, -33.0f));
        parent->GetTransform().SetLocalScale({1.5f, -0.75f, 2.0f});
        std::vector<Collider*> shapes;
        for (int kind = 0; kind < 3; ++kind)
        {
            GameObject* o = world.CreateGameObject("shape", &parent->GetTransform());
            o->GetTransform().SetLocalPosition({0.3f, -0.2f, 0.1f});
            if (kind == 0)
            {
                shapes.push_back(o->AddComponent<SphereCollider>(0.8f, Vector3{0.2f, 0.0f, -0.1f}));
            }
            else if (kind == 1)
            {
                shapes.push_back(o->AddComponent<BoxCollider>(Vector3{1.0f, 0.3f, 2.0f}, Vector3{0.0f, 0.1f, 0.0f}));
            }
            else
            {
                shapes.push_back(o->AddComponent<PrismCollider>(5, 1.2f, 0.4f, Vector3{0.1f, 0.0f, 0.0f}));
            }
        }
        for (Collider* shape : shapes)
        {
            const Vector3 middle = shape->GetTransform().Position();
            for (int i = 0; i < 200; ++i)
            {
                const Vector3 ray =
                    Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)}
                        .Normalized();
                const float radius = random.Range(0.0f, 1.0f);
                const Vector3 half{radius, radius * 0.5f, 0.2f};
                // The query normalises the turn it is given; the exact test here takes the same.
                const Quaternion given =
                    Quaternion::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0.0f);
                const Quaternion turn = given.Normalized();
                auto pushOut = [&](const std::function<bool(const Vector3&)>& touches)
                {
                    float in = 0.0f;
                    float out = 20.0f;
                    for (int step = 0; step < 40; ++step)
                    {
                        const float mid = 0.5f * (in + out);
                        (touches(middle + ray * mid) ? in : out) = mid;
                    }
                    return middle + ray * in;
                };
                std::vector<Collider*> hits;
                const Vector3 ballAt = pushOut([&](const Vector3& p) { return shape->OverlapsSphere(p, radius); });
                ASSERT_TRUE(shape->OverlapsSphere(ballAt, radius));
                Physics::OverlapSphere(ballAt, radius, Physics::AllLayers, hits);
                ASSERT_EQ(std::count(hits.begin(), hits.end(), shape), 1) << "height " << height << " ray " << i;

                const Vector3 boxAt = pushOut([&](const Vector3& p) { return shape->OverlapsBox(p, half, turn); });
                ASSERT_TRUE(shape->OverlapsBox(boxAt, half, turn));
                Physics::OverlapBox(boxAt, half, given, Physics::AllLayers, hits);
                ASSERT_EQ(std::count(hits.begin(), hits.end(), shape), 1) << "height " << height << " ray " << i;
            }
        }
        world.DestroyImmediate(parent);
    }
}

// A query on one layer looks only at that layer's colliders, sorted out once; it must still see
// objects that changed layer, colliders made since, and keep the order of creation.
TEST(Physics, OneLayerQueriesSeeLayerChangesAndNewColliders)
{
    World world;
    Make(world, "first", {}, 5)->AddComponent<SphereCollider>(1.0f);
    GameObject* second = Make(world, "second", {}, 3);
    second->AddComponent<SphereCollider>(1.0f);
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(3)), Strings{"second"});

    second->SetLayer(5);
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(3)), Strings{});
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(5)), (Strings{"first", "second"}));

    Make(world, "third", {}, 3)->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(3)), Strings{"third"});
    second->SetLayer(3);
    EXPECT_EQ(BoxHits({}, {0.5f, 0.5f, 0.5f}, Quaternion::Identity(), Physics::LayerMask(3)),
              (Strings{"second", "third"}));
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(3) | Physics::LayerMask(5)),
              (Strings{"first", "second", "third"}));
    // Layer 31 is the sign bit of the mask, and still one layer.
    second->SetLayer(31);
    EXPECT_EQ(SphereHits({}, 0.5f, Physics::LayerMask(31)), Strings{"second"});
}

// A prism whose centre lies inside a box is taken without the full test. A flat one lying just
// above a large box, high up and turned with it, must still be told apart: its ball reaches the
// box, the prism does not.
TEST(Physics, PrismCentreInsideOrJustOutsideABox)
{
    World world;
    const Quaternion turned = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    GameObject* platform = Make(world, "target", {0.0f, 3000.0f, 0.0f});
    platform->GetTransform().SetRotation(turned);
    platform->AddComponent<PrismCollider>(7, 1.0f, 0.001f);
    const Vector3 half{50.0f, 5.0f, 50.0f};
    for (const float gap : {-0.5f, -0.02f, 0.02f, 0.5f})
    {
        SCOPED_TRACE(gap);
        // The box's top face lies `gap` below the prism's centre (negative: above it).
        const Vector3 boxCenter{0.0f, 3000.0f - half.y - gap, 0.0f};
        EXPECT_EQ(BoxHits(boxCenter, half, turned), gap < 0.0f ? Strings{"target"} : Strings{});
    }
}

TEST(Physics, APrismHalfInABoxFollowsItsTurnedCorners)
{
    // A pentagon on its side: turned one way it points a corner down (reaching 1 below its
    // centre), turned the other way a flat side (reaching only cos 36° = 0.81 below it). The box's
    // top face stops below the centre, so only the prism's corners can reach into it.
    World world;
    GameObject* left = Make(world, "left", {0.0f, 0.0f, 0.0f});
    left->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    left->AddComponent<PrismCollider>(5, 1.0f, 0.4f);
    GameObject* right = Make(world, "right", {100.0f, 0.0f, 0.0f});
    right->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, -90.0f));
    right->AddComponent<PrismCollider>(5, 1.0f, 0.4f);
    const Vector3 half{5.0f, 5.0f, 5.0f};
    auto reaches = [&](float x, float top) { return BoxHits({x, top - half.y, 0.0f}, half, Quaternion::Identity()); };

    for (const float x : {0.0f, 100.0f})
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(reaches(x, -0.7f).size(), 1u) << "both reach 0.7 below their centre";
        EXPECT_TRUE(reaches(x, -1.05f).empty()) << "neither reaches 1.05 below it";
    }
    // 0.9 below: only the one with a corner down reaches.
    EXPECT_NE(reaches(0.0f, -0.9f).size(), reaches(100.0f, -0.9f).size());
}
