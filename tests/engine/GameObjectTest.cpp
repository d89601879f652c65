#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
std::vector<std::string> journal;

// Writes every life-cycle step it hears to the journal, and keeps one routine ticking so that a
// stopped routine shows as a missing tick.
class Hooks : public Behaviour
{
  public:
    explicit Hooks(std::string name) : tag(std::move(name)) {}
    int ticks = 0;

  protected:
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override
    {
        journal.push_back(tag + ".OnEnable");
        StartCoroutine(CRTick());
    }
    void Start() override { journal.push_back(tag + ".Start"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

  private:
    Routine CRTick()
    {
        for (;;)
        {
            co_await WaitForNextFrame();
            ++ticks;
        }
    }

    std::string tag;
};

// Destroys a target from its Update, as a level behaviour removing a coin would.
class Destroyer : public Behaviour
{
  public:
    GameObject* target = nullptr;
    bool immediate = false;
    bool targetAliveAfterCall = false;

  protected:
    void Update() override
    {
        if (target == nullptr)
        {
            return;
        }
        if (immediate)
        {
            GetGameObject().GetWorld().DestroyImmediate(target);
        }
        else
        {
            GetGameObject().GetWorld().Destroy(target);
        }
        targetAliveAfterCall = !target->IsDestroyed();
        target = nullptr;
    }
};

// Counts into a shared tally, which outlives the behaviour.
class Counter : public Behaviour
{
  public:
    explicit Counter(int& tally) : tally(tally) {}

  protected:
    void Update() override { ++tally; }

  private:
    int& tally;
};

// From OnDisable starts a routine on a behaviour that has already been disabled, while a dying
// object still counts as active.
class Restarter : public Behaviour
{
  public:
    Restarter* partner = nullptr;
    int ticks = 0;

    Routine CRTick()
    {
        for (;;)
        {
            co_await WaitForNextFrame();
            ++ticks;
        }
    }

  protected:
    void OnDisable() override
    {
        if (partner != nullptr)
        {
            partner->StartCoroutine(partner->CRTick());
        }
    }
};

class Finder : public Behaviour
{
  public:
    Hooks* foundInAwake = nullptr;

  protected:
    void Awake() override { foundInAwake = GetGameObject().GetComponentInChildren<Hooks>(); }
};

class GameObjectTest : public ::testing::Test
{
  protected:
    void SetUp() override { journal.clear(); }
    void Step() { world.Step(1.0f / 60.0f); }

    World world;
};
} // namespace

TEST_F(GameObjectTest, DestroyedReferencesReadEmpty)
{
    GameObject* object = world.CreateGameObject("coin");
    Hooks* hooks = object->AddComponent<Hooks>("coin");
    Ref<GameObject> objectRef = object->SelfRef();
    Ref<Hooks> hooksRef = Component::RefTo(hooks);
    EXPECT_EQ(objectRef.Get(), object);
    EXPECT_EQ(hooksRef.Get(), hooks);
    EXPECT_FALSE(Component::RefTo<Hooks>(nullptr));

    world.DestroyImmediate(object);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(hooksRef);
    EXPECT_EQ(hooksRef.Get(), nullptr);
    Step(); // the memory goes now; the references must still read empty, not dangle
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(hooksRef);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(GameObjectTest, DestroyImmediateRunsHooksOfTheWholeTreeAtOnce)
{
    GameObject* root = world.CreateGameObject("platform");
    GameObject* child = world.CreateGameObject("inner", &root->GetTransform());
    root->AddComponent<Hooks>("a");
    root->AddComponent<Hooks>("b");
    child->AddComponent<Hooks>("c");
    Step();
    EXPECT_EQ(world.Routines().RunningCount(), 3u);
    journal.clear();

    world.DestroyImmediate(root);
    const std::vector<std::string> expected = {"a.OnDisable", "b.OnDisable", "c.OnDisable",
                                               "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_TRUE(world.ActiveScene().Roots().empty());
    Step();
    Step();
}

TEST_F(GameObjectTest, RoutineStartedWhileDyingDoesNotOutliveTheObject)
{
    GameObject* object = world.CreateGameObject("effect");
    Restarter* first = object->AddComponent<Restarter>();
    GameObject* child = world.CreateGameObject("spark", &object->GetTransform());
    child->AddComponent<Restarter>()->partner = first;
    world.DestroyImmediate(object);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    Step(); // frees the behaviour; a surviving routine would touch it next frame
    Step();
}

TEST_F(GameObjectTest, DestroyWaitsForTheEndOfTheFrame)
{
    GameObject* doomed = world.CreateGameObject("doomed");
    doomed->AddComponent<Hooks>("d");
    Ref<GameObject> doomedRef = doomed->SelfRef();
    Destroyer* destroyer = world.CreateGameObject("destroyer")->AddComponent<Destroyer>();
    world.SetFrameDrawer([] { journal.push_back("draw"); });
    Step();
    journal.clear();

    destroyer->target = doomed;
    Step();
    EXPECT_TRUE(destroyer->targetAliveAfterCall);
    const std::vector<std::string> expected = {"draw", "d.OnDisable", "d.OnDestroy"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(doomedRef);
}

TEST_F(GameObjectTest, DestroyImmediateFromUpdateIsSafeForLaterBehaviours)
{
    Destroyer* destroyer = world.CreateGameObject("destroyer")->AddComponent<Destroyer>();
    GameObject* doomed = world.CreateGameObject("doomed");
    int updates = 0;
    doomed->AddComponent<Counter>(updates);
    Step();
    EXPECT_EQ(updates, 1);

    destroyer->target = doomed;
    destroyer->immediate = true;
    Step(); // the doomed behaviour comes later in the update order and must be skipped
    EXPECT_FALSE(destroyer->targetAliveAfterCall);
    EXPECT_EQ(updates, 1);
    Step();
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(GameObjectTest, ChildIsInactiveWhileItsParentIs)
{
    GameObject* parent = world.CreateGameObject("screen");
    GameObject* child = world.CreateGameObject("button", &parent->GetTransform());
    GameObject* hidden = world.CreateGameObject("badge", &parent->GetTransform());
    parent->AddComponent<Hooks>("p");
    Hooks* childHooks = child->AddComponent<Hooks>("c");
    hidden->SetActive(false);
    hidden->AddComponent<Hooks>("h");
    Step();
    journal.clear();

    parent->SetActive(false);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_FALSE(childHooks->IsActiveAndEnabled());
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);

    journal.clear();
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_FALSE(hidden->ActiveInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));

    // Turning a child on under an inactive parent changes nothing until the parent comes back.
    journal.clear();
    parent->SetActive(false);
    hidden->SetActive(true);
    EXPECT_FALSE(hidden->ActiveInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
}

TEST_F(GameObjectTest, AwakeWaitsForTheFirstActivation)
{
    GameObject* parent = world.CreateGameObject("panel");
    parent->SetActive(false);
    GameObject* child = world.CreateGameObject("reward", &parent->GetTransform());
    child->AddComponent<Hooks>("r");
    Step();
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Step();
    EXPECT_EQ(journal.back(), "r.Start");

    // Awake and Start run once in the life of a component.
    journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(GameObjectTest, NeverActivatedComponentsHearNoDestroy)
{
    GameObject* object = world.CreateGameObject("spare");
    object->SetActive(false);
    object->AddComponent<Hooks>("s");
    world.DestroyImmediate(object);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(object->IsDestroyed());
}

TEST_F(GameObjectTest, PrefabWakesComponentsOnceTheTreeIsBuilt)
{
    // The root's component is added before its child exists, yet finds it in Awake.
    const Prefab prefab("platform",
                        [](GameObject& root)
                        {
                            root.AddComponent<Finder>();
                            GameObject* inner = root.GetWorld().CreateGameObject("inner", &root.GetTransform());
                            inner->AddComponent<Hooks>("inner");
                            journal.push_back("built");
                        });
    GameObject* clone = prefab.Instantiate(Vector3(1.0f, 2.0f, 3.0f), Quaternion::Identity());
    EXPECT_EQ(clone->Name(), "platform");
    EXPECT_EQ(clone->GetTransform().Position(), Vector3(1.0f, 2.0f, 3.0f));
    Finder* finder = clone->GetComponent<Finder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_NE(finder->foundInAwake, nullptr);
    EXPECT_EQ(finder->foundInAwake, clone->FindChild("inner")->GetComponent<Hooks>());
    EXPECT_EQ(journal, (std::vector<std::string>{"built", "inner.Awake", "inner.OnEnable"}));

    // Each clone is a tree of its own.
    GameObject* second = prefab.Instantiate(Vector3::Zero(), Quaternion::Identity(), &clone->GetTransform());
    EXPECT_NE(second, clone);
    EXPECT_EQ(clone->GetTransform().ChildCount(), 2);
    EXPECT_EQ(second->GetComponent<Finder>()->foundInAwake, second->FindChild("inner")->GetComponent<Hooks>());
}

// Activity in the hierarchy is kept per object; switching or moving any object above must reach
// the whole tree below it at once, and hooks already see the tree as it now is.
TEST_F(GameObjectTest, ActivityReachesTheWholeTreeBelow)
{
    GameObject* screen = world.CreateGameObject("screen");
    GameObject* panel = world.CreateGameObject("panel", &screen->GetTransform());
    GameObject* badge = world.CreateGameObject("badge", &panel->GetTransform());
    GameObject* hidden = world.CreateGameObject("hidden");
    hidden->SetActive(false);

    screen->SetActive(false);
    EXPECT_FALSE(badge->ActiveInHierarchy());
    GameObject* late = world.CreateGameObject("late", &badge->GetTransform());
    EXPECT_FALSE(late->ActiveInHierarchy());

    panel->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(badge->ActiveInHierarchy());
    EXPECT_TRUE(late->ActiveInHierarchy());

    panel->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(late->ActiveInHierarchy());
    late->AddComponent<Hooks>("late");
    journal.clear();
    // Waking the hooks needs the tree to read as active already when they are called.
    hidden->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    EXPECT_TRUE(late->ActiveInHierarchy());

    world.DestroyImmediate(panel);
    EXPECT_FALSE(late->ActiveInHierarchy());
    EXPECT_TRUE(hidden->ActiveInHierarchy());
}
