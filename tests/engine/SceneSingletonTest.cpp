/*
 * Checks how a shared SceneSingleton follows Manager objects: Awake claims the place, OnDestroy
 * gives it up, and olderGoes picks when a displaced manager is destroyed. The place and the mode
 * are globals that outlive a test, so both tests set the mode before making a manager.
 */
#include "engine/SceneSingleton.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// Declares Manager ahead of its definition, because Manager's own methods use this object.
SceneSingleton<class Manager> instance;
SceneSingleton<Manager>::Older olderGoes = SceneSingleton<Manager>::Older::DestroyNow;

// A scene manager as the game writes one.
class Manager : public Behaviour
{
  public:
    int updates = 0;

  protected:
    void Awake() override { instance.Claim(*this, olderGoes); }
    void OnDestroy() override { instance.Release(*this); }
    void Update() override { ++updates; }
};

class SceneSingletonTest : public ::testing::Test
{
  protected:
    void Step() { world.Step(1.0f / 60.0f); }
    // Awake, and so the claim, has run when this returns; the tests read the place without a Step
    // in between.
    Manager* Make(const char* name) { return world.CreateGameObject(name)->AddComponent<Manager>(); }

    World world;
    // Must follow world: members are destroyed in reverse order, so this scope ends while its
    // world still exists.
    World::CurrentScope current{&world};
};

TEST_F(SceneSingletonTest, TheNewestInstanceTakesOverAndTheOlderGoesAtOnce)
{
    olderGoes = SceneSingleton<Manager>::Older::DestroyNow;
    Manager* first = Make("first");
    EXPECT_EQ(instance.Get(), first);
    Ref<GameObject> firstObject = first->GetGameObject().SelfRef();

    Manager* second = Make("second");
    EXPECT_FALSE(firstObject) << "the older manager takes no part in the frame";
    EXPECT_EQ(instance.Get(), second);
    Step();
    EXPECT_EQ(second->updates, 1);

    // OnDestroy runs inside this call, so the place is already empty on the next line.
    world.DestroyImmediate(&second->GetGameObject());
    EXPECT_EQ(instance.Get(), nullptr);
}

TEST_F(SceneSingletonTest, AnOlderInstanceLetFinishItsFrameLeavesTheNewerInPlace)
{
    olderGoes = SceneSingleton<Manager>::Older::DestroyAtEndOfFrame;
    Manager* first = Make("first");
    Step();
    Ref<GameObject> firstObject = first->GetGameObject().SelfRef();

    Manager* second = Make("second");
    EXPECT_EQ(instance.Get(), second);
    EXPECT_TRUE(firstObject) << "the older manager lives to the end of the frame";
    Step();
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(instance.Get(), second) << "the older one's OnDestroy must not empty the place";
}

} // namespace
