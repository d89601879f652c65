/*
 * Exercises quaternion and Euler conversion on plain values first, then builds small object trees
 * in a World and checks how local and world values follow each other. Setters on one Transform are
 * followed by getters on it or its descendants, so each expectation covers the whole path through
 * the parents. Later tests change the tree itself: parents, sibling order and the activity that
 * children take from their parents. The last test repeats such changes on trees whose world values
 * were already read, to catch values that were kept too long.
 */
#include "engine/Transform.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
// The tolerance applies to each component separately, not to the distance. The default suits unit
// axes and small positions; angles in degrees are compared with a wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two rotations are the same when they turn the three axes alike (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected)
{
    ExpectNear(actual * Vector3::Right(), expected * Vector3::Right());
    ExpectNear(actual * Vector3::Up(), expected * Vector3::Up());
    ExpectNear(actual * Vector3::Forward(), expected * Vector3::Forward());
}

// Counts callbacks instead of storing a flag, so a test notices a missing or doubled transition
// even when the final state is right.
class Toggle : public Behaviour
{
  public:
    int enables = 0;
    int disables = 0;

  protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Reads direct children by index, so a single comparison checks membership and sibling order
// together. Grandchildren are not included.
std::vector<std::string> Names(const Transform& parent)
{
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i)
    {
        names.push_back(parent.GetChild(i)->GetGameObject().Name());
    }
    return names;
}

// GoogleTest builds a new fixture for each test, so root counts and root indices start from a
// world without another test's objects.
class TransformTest : public ::testing::Test
{
  protected:
    World world;
};
} // namespace

TEST(Quaternion, EulerFollowsZThenXThenY)
{
    // A positive x turn tips up towards forward: (0,1,0) becomes (0, cos 45, sin 45). This and the
    // next two lines fix the turning direction of each axis before the combined cases rely on it.
    ExpectNear(Quaternion::Euler(45.0f, 0.0f, 0.0f) * Vector3::Up(), {0.0f, 0.70710678f, 0.70710678f});
    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3::Right(), Vector3::Up());
    // Pitching first and then turning leaves the pitched-down forward pointing down.
    ExpectNear(Quaternion::Euler(90.0f, 90.0f, 0.0f) * Vector3::Forward(), {0.0f, -1.0f, 0.0f});
    // Z goes first and takes right to up, which the y turn then leaves alone. In the opposite
    // order right would go to (0,0,-1) and stay there, so this line tells the two orders apart.
    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 90.0f) * Vector3::Right(), Vector3::Up());
}

TEST(Quaternion, EulerAnglesRoundTrip)
{
    // Each pitch lies within 90 degrees of zero (300 is -60, 271 is -89). A pitch of 120 describes
    // the same rotation as a pitch of 60 with turn and roll shifted by 180, so it could not be
    // expected back unchanged. The 89 and 271 cases sit one degree from the poles, where the split
    // is most sensitive.
    const Vector3 cases[] = {
        {0.0f, 0.0f, 0.0f},    {30.0f, 0.0f, 0.0f},      {0.0f, 45.0f, 0.0f},     {0.0f, 0.0f, 60.0f},
        {10.0f, 20.0f, 30.0f}, {300.0f, 200.0f, 100.0f}, {45.0f, 135.0f, 270.0f}, {0.0f, 359.0f, 1.0f},
        {89.0f, 10.0f, 20.0f}, {271.0f, 350.0f, 5.0f},
    };
    for (const Vector3& e : cases)
    {
        SCOPED_TRACE(std::to_string(e.x) + " " + std::to_string(e.y) + " " + std::to_string(e.z));
        // The comparison is a plain difference, so a zero angle has to come back near 0; 359.999
        // would fail although it is nearly the same rotation.
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e, 2e-3f);
    }
}

TEST(Quaternion, EulerAnglesAreWrappedAndStayTheSameRotation)
{
    ExpectNear(Quaternion::Euler(0.0f, -30.0f, 0.0f).EulerAngles(), {0.0f, 330.0f, 0.0f}, 2e-3f);
    ExpectNear(Quaternion::Euler(0.0f, 0.0f, 720.0f + 15.0f).EulerAngles(), {0.0f, 0.0f, 15.0f}, 2e-3f);
    // Straight up or down the turn and the roll share one axis; any split must give the same rotation.
    const Vector3 locked[] = {
        {90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 40.0f}, {-90.0f, 10.0f, 70.0f}, {270.0f, 0.0f, 5.0f}};
    for (const Vector3& e : locked)
    {
        SCOPED_TRACE(std::to_string(e.x) + " " + std::to_string(e.y) + " " + std::to_string(e.z));
        // The angles themselves cannot be compared here. At pitch 90 just the difference of turn
        // and roll matters, so (90,30,40) equals (90,350,0); at pitch -90 it is their sum, so
        // (-90,10,70) equals (270,80,0).
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (float angle : {back.x, back.y, back.z})
        {
            // The range is half open: a full turn must be reported as 0, not as 360, even after
            // rounding.
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), Quaternion::Euler(e));
    }
    // A general rotation built another way also comes back as itself.
    const Quaternion odd = Quaternion::AngleAxis(77.0f, Vector3(1.0f, 2.0f, -0.5f));
    ExpectSameRotation(Quaternion::Euler(odd.EulerAngles()), odd);
}

TEST_F(TransformTest, ChildAxesFollowARotatedParent)
{
    GameObject* parent = world.CreateGameObject("column");
    GameObject* child = world.CreateGameObject("platform", &parent->GetTransform());
    parent->GetTransform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    // The child has no rotation of its own yet, so its axes are the parent's: a roll of 90 takes
    // up to -x and right to +y.
    ExpectNear(child->GetTransform().Up(), {-1.0f, 0.0f, 0.0f});
    ExpectNear(child->GetTransform().Right(), {0.0f, 1.0f, 0.0f});

    child->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // Both turns are about z, so they add up: 90 + 45 = 135. Up then points to (-sin 135, cos
    // 135), which is the vector on the next line.
    ExpectNear(child->GetTransform().EulerAngles(), {0.0f, 0.0f, 135.0f}, 2e-3f);
    ExpectNear(child->GetTransform().Up(), {-0.70710678f, -0.70710678f, 0.0f});

    // Setting a world rotation under a rotated parent lands on that world rotation.
    child->GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The parent's 90 degree roll has to be taken out before the local rotation is stored;
    // otherwise it would be applied a second time when the world rotation is read.
    ExpectSameRotation(child->GetTransform().Rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ExpectNear(child->GetTransform().Forward(), Vector3::Right());
}

TEST_F(TransformTest, WorldPositionThroughMovedTurnedAndScaledParents)
{
    GameObject* parent = world.CreateGameObject("parent");
    Transform& p = parent->GetTransform();
    p.SetPosition({1.0f, 2.0f, 3.0f});
    p.SetEulerAngles({0.0f, 0.0f, 90.0f});
    p.SetLocalScale({2.0f, 2.0f, 2.0f});
    GameObject* child = world.CreateGameObject("child", &p);
    child->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // Scale acts first, then the turn, then the move: (1,0,0) becomes (2,0,0), then (0,2,0), then
    // (1,4,3). Another order gives another point.
    ExpectNear(child->GetTransform().Position(), {1.0f, 4.0f, 3.0f});

    // Needs the inverse path: (-1,-2,-3) relative to the parent, turned back to (-2,1,-3), then
    // halved to a local position of (-1, 0.5, -1.5).
    child->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    ExpectNear(child->GetTransform().Position(), Vector3::Zero());
    ExpectNear(p.InverseTransformPoint(p.TransformPoint({0.3f, -0.7f, 2.0f})), {0.3f, -0.7f, 2.0f});
    // Parent scale 2 times the child's own 1. Moving the child to a world position must leave its
    // scale untouched.
    ExpectNear(child->GetTransform().LossyScale(), {2.0f, 2.0f, 2.0f});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacement)
{
    GameObject* holder = world.CreateGameObject("holder");
    Transform& h = holder->GetTransform();
    h.SetPosition({5.0f, -1.0f, 2.0f});
    h.SetEulerAngles({0.0f, 30.0f, 60.0f});
    h.SetLocalScale({2.0f, 0.5f, 1.0f});
    GameObject* ball = world.CreateGameObject("ball");
    Transform& b = ball->GetTransform();
    b.SetPosition({1.0f, 2.0f, 3.0f});
    b.SetEulerAngles({0.0f, 0.0f, 10.0f});

    // The holder is turned and scaled unequally. A turned child cannot in general keep its exact
    // shape under such a parent with a move, a turn and a scale alone, so position and rotation
    // are checked here but not the world scale.
    b.SetParent(&h);
    EXPECT_EQ(b.Parent(), &h);
    ExpectNear(b.Position(), {1.0f, 2.0f, 3.0f});
    ExpectSameRotation(b.Rotation(), Quaternion::Euler(0.0f, 0.0f, 10.0f));
    // The ball must leave the scene's root list when it gains a parent. The size is tested first
    // so that index 0 is read only when it exists.
    EXPECT_TRUE(world.ActiveScene().Roots().size() == 1 && world.ActiveScene().Roots()[0] == &h);

    b.SetParent(nullptr);
    EXPECT_EQ(b.Parent(), nullptr);
    ExpectNear(b.Position(), {1.0f, 2.0f, 3.0f});
    // Going under the holder and out again must not leave a trace of its (2, 0.5, 1) scale in the
    // ball's own scale.
    ExpectNear(b.LocalScale(), Vector3::One());
    EXPECT_EQ(world.ActiveScene().Roots().size(), 2u);

    // Without keeping the world placement the local values carry over.
    b.SetLocalPosition({1.0f, 0.0f, 0.0f});
    // With false the ball jumps in the world: its local (1,0,0) is now read through the holder's
    // placement.
    b.SetParent(&h, false);
    ExpectNear(b.LocalPosition(), {1.0f, 0.0f, 0.0f});
    ExpectNear(b.Position(), h.TransformPoint({1.0f, 0.0f, 0.0f}));
}

TEST_F(TransformTest, SetParentRefusesToMakeACycle)
{
    GameObject* a = world.CreateGameObject("a");
    GameObject* b = world.CreateGameObject("b", &a->GetTransform());
    GameObject* c = world.CreateGameObject("c", &b->GetTransform());
    // Both calls have to leave the tree as it was. The first would hang a under its own
    // grandchild, the second under itself; either would make a walk up the parents endless.
    a->GetTransform().SetParent(&c->GetTransform());
    a->GetTransform().SetParent(&a->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_EQ(c->GetTransform().Parent(), &b->GetTransform());
    // c is a grandchild of a, so the relation has to look through more than one level.
    EXPECT_TRUE(c->GetTransform().IsChildOf(&a->GetTransform()));
    EXPECT_FALSE(a->GetTransform().IsChildOf(&c->GetTransform()));
}

TEST_F(TransformTest, SiblingOrder)
{
    GameObject* grid = world.CreateGameObject("grid");
    Transform& g = grid->GetTransform();
    for (const char* name : {"a", "b", "c", "d"})
    {
        world.CreateGameObject(name, &g);
    }
    EXPECT_EQ(Names(g), (std::vector<std::string>{"a", "b", "c", "d"}));
    Transform* c = g.GetChild(2);
    EXPECT_EQ(c->GetSiblingIndex(), 2);

    c->SetAsFirstSibling();
    EXPECT_EQ(Names(g), (std::vector<std::string>{"c", "a", "b", "d"}));
    c->SetAsLastSibling();
    EXPECT_EQ(Names(g), (std::vector<std::string>{"a", "b", "d", "c"}));
    // The index is the place c ends up at, counted with c already taken out of its old place: a,
    // b, d with c put in at 1 gives a, c, b, d.
    c->SetSiblingIndex(1);
    EXPECT_EQ(Names(g), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    // Indices out of range are clamped: 99 means the last place, and -3 below means the first.
    c->SetSiblingIndex(99);
    EXPECT_EQ(Names(g), (std::vector<std::string>{"a", "b", "d", "c"}));
    c->SetSiblingIndex(-3);
    EXPECT_EQ(Names(g), (std::vector<std::string>{"c", "a", "b", "d"}));

    // A child moved to another parent goes to the end of its new siblings.
    GameObject* other = world.CreateGameObject("other");
    world.CreateGameObject("x", &other->GetTransform());
    // After the moves above the order is c, a, b, d, so child 1 is a.
    g.GetChild(1)->SetParent(&other->GetTransform());
    EXPECT_EQ(Names(g), (std::vector<std::string>{"c", "b", "d"}));
    EXPECT_EQ(Names(other->GetTransform()), (std::vector<std::string>{"x", "a"}));

    // Roots are ordered the same way in their scene.
    other->GetTransform().SetAsFirstSibling();
    // The grid was created first and so stood at root index 0 until this move pushed it to 1.
    EXPECT_EQ(world.ActiveScene().Roots()[0], &other->GetTransform());
    EXPECT_EQ(g.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ReparentingChangesActivity)
{
    GameObject* hidden = world.CreateGameObject("hidden");
    hidden->SetActive(false);
    GameObject* shown = world.CreateGameObject("shown");
    GameObject* item = world.CreateGameObject("item", &shown->GetTransform());
    Toggle* toggle = item->AddComponent<Toggle>();
    // Adding the component to an active object enables it at once; no world step is needed.
    EXPECT_EQ(toggle->enables, 1);

    // The item's own active setting is not touched. Its activity follows from the new parent, and
    // the disable callback has to arrive within SetParent, since no step runs before the check.
    item->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(item->ActiveInHierarchy());
    EXPECT_EQ(toggle->disables, 1);
    item->GetTransform().SetParent(&shown->GetTransform());
    EXPECT_TRUE(item->ActiveInHierarchy());
    EXPECT_EQ(toggle->enables, 2);
}

// World values are kept once asked for; every change above must show in them at once. Each case
// changes a tree whose world values were read before, and a twin tree that is read only after
// the same change: both must agree to the bit.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove)
{
    struct Tree
    {
        Transform* top;
        Transform* middle;
        Transform* leaf;
        Transform* elsewhere;
    };
    // Each call adds four new objects to the same world under repeated names, so the trees are
    // told apart by the returned pointers. The turn, the unequal scale and the distant other
    // parent give the different changes something to act on.
    auto build = [&]
    {
        GameObject* top = world.CreateGameObject("top");
        top->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
        top->GetTransform().SetEulerAngles({0.0f, 20.0f, 0.0f});
        GameObject* middle = world.CreateGameObject("middle", &top->GetTransform());
        middle->GetTransform().SetLocalPosition({0.5f, 0.0f, -1.0f});
        middle->GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
        GameObject* leaf = world.CreateGameObject("leaf", &middle->GetTransform());
        leaf->GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
        leaf->GetTransform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
        GameObject* elsewhere = world.CreateGameObject("elsewhere");
        elsewhere->GetTransform().SetPosition({-4.0f, 0.0f, 7.0f});
        elsewhere->GetTransform().SetLocalScale({0.5f, 0.5f, 3.0f});
        return Tree{&top->GetTransform(), &middle->GetTransform(), &leaf->GetTransform(), &elsewhere->GetTransform()};
    };
    // The change runs once on each tree, so it must depend on nothing but the tree it is given.
    struct Case
    {
        const char* name;
        std::function<void(const Tree&)> change;
    };
    const Case cases[] = {
        {"top moved",
         [](const Tree& t) {
             // The leaf is two levels below, so a change at the top has to reach past the direct
             // child.
             t.top->SetLocalPosition({0.0f, 9.0f, 0.0f});
         }},
        {"top moved in the world",
         [](const Tree& t) {
             t.top->Translate({0.0f, 0.0f, -2.0f});
         }},
        {"top turned", [](const Tree& t) { t.top->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 45.0f)); }},
        {"top turned about an axis", [](const Tree& t) { t.top->RotateAround(Vector3::Up(), 30.0f); }},
        {"top scaled",
         [](const Tree& t) {
             t.top->SetLocalScale({1.0f, 3.0f, -1.0f});
         }},
        {"middle moved in the world",
         [](const Tree& t) {
             t.middle->SetPosition({5.0f, 5.0f, 5.0f});
         }},
        {"middle turned in the world",
         [](const Tree& t) {
             t.middle->SetEulerAngles({0.0f, 0.0f, 90.0f});
         }},
        {"middle given another parent", [](const Tree& t) { t.middle->SetParent(t.elsewhere); }},
        {"middle given another parent, local values kept",
         [](const Tree& t) { t.middle->SetParent(t.elsewhere, false); }},
        {"middle made a root, local values kept", [](const Tree& t) { t.middle->SetParent(nullptr, false); }},
        {"leaf given another parent, local values kept", [](const Tree& t) { t.leaf->SetParent(t.elsewhere, false); }},
        // A change of the leaf itself keeps what it does not touch, and only that.
        {"leaf moved",
         [](const Tree& t) {
             t.leaf->SetLocalPosition({0.0f, -3.0f, 2.0f});
         }},
        {"leaf turned, then moved",
         [](const Tree& t)
         {
             t.leaf->SetLocalRotation(Quaternion::Euler(0.0f, 70.0f, 0.0f));
             // The result is dropped on purpose: reading makes the turned leaf keep fresh values,
             // so the move after it starts from that state and must renew the position.
             t.leaf->Position();
             t.leaf->Translate({1.0f, 0.0f, 0.0f});
         }},
        {"leaf scaled, then moved in the world",
         [](const Tree& t)
         {
             t.leaf->SetLocalScale({4.0f, 4.0f, 0.5f});
             t.leaf->Rotation();
             t.leaf->SetPosition({2.0f, 2.0f, 2.0f});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Tree read = build();
        // These reads fill the kept values before the change. The position is also stored, to
        // prove at the end that the case really moved the leaf and did not pass by doing nothing.
        const Vector3 before = read.leaf->Position();
        read.leaf->Rotation();
        read.leaf->LossyScale();
        read.middle->Position();
        c.change(read);

        const Tree twin = build();
        c.change(twin);
        // No tolerance is needed: both trees go through the same arithmetic from the same inputs,
        // so a difference points to a value left over from before the change.
        EXPECT_EQ(read.leaf->Position(), twin.leaf->Position());
        EXPECT_EQ(read.leaf->LossyScale(), twin.leaf->LossyScale());
        const Quaternion a = read.leaf->Rotation();
        const Quaternion b = twin.leaf->Rotation();
        // Comparing components is stricter than comparing rotations: a quaternion with flipped
        // signs would turn things alike but fail here.
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w);
        EXPECT_NE(read.leaf->Position(), before);
    }
}
