#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
std::vector<std::string> journal;

class Recorder : public Behaviour
{
  public:
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;

  protected:
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override
    {
        journal.push_back(tag + ".Start");
        StartCoroutine(CRTick());
    }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

  private:
    Routine CRTick()
    {
        journal.push_back(tag + ".routine-start");
        co_await WaitForNextFrame();
        journal.push_back(tag + ".routine-next");
        co_await WaitForEndOfFrame();
        journal.push_back(tag + ".routine-end-of-frame");
    }
};
} // namespace

TEST(WorldFrame, RunsLifeCycleInFrameOrder)
{
    journal.clear();
    World world;
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<Recorder>("a");
    world.SetFrameDrawer([] { journal.push_back("draw"); });
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);
    a->SetActive(false);
    world.DestroyImmediate(a);
    const std::vector<std::string> expected = {
        "a.Awake",  "a.OnEnable",     "a.Start", "a.routine-start",        "a.Update",    "draw",
        "a.Update", "a.routine-next", "draw",    "a.routine-end-of-frame", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

namespace
{
// Records its Start and Update by number, and runs a step of the test's from either.
class Numbered : public Behaviour
{
  public:
    explicit Numbered(int n) : number(n) {}
    int number;
    std::function<void()> onStart;
    std::function<void()> onUpdate;

  protected:
    void Start() override
    {
        journal.push_back("start " + std::to_string(number));
        if (onStart)
        {
            onStart();
        }
    }
    void Update() override
    {
        journal.push_back(std::to_string(number));
        if (onUpdate)
        {
            onUpdate();
        }
    }
};
} // namespace

// The frame passes over asleep behaviours without looking at each; every behaviour that is
// awake when the loop reaches it must still run, including those woken by an earlier one in the
// same frame, across groups of slots and after slots are freed.
TEST(WorldFrame, AsleepBehavioursArePassedAndNoAwakeOneIsMissed)
{
    journal.clear();
    World world;
    std::vector<GameObject*> objects;
    std::vector<Numbered*> behaviours;
    for (int i = 0; i < 20; ++i)
    {
        objects.push_back(world.CreateGameObject("n" + std::to_string(i)));
        behaviours.push_back(objects.back()->AddComponent<Numbered>(i));
    }
    world.Step(0.016f);
    for (int i = 0; i < 20; ++i)
    {
        if (i != 2 && i != 9)
        {
            objects[static_cast<size_t>(i)]->SetActive(false);
        }
    }
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"2", "9"}));

    // Woken from an Update: a later one runs in this frame, an earlier one from the next; one
    // put to sleep later in the loop does not run.
    behaviours[9]->onUpdate = [&]
    {
        objects[17]->SetActive(true);
        objects[4]->SetActive(true);
        behaviours[2]->SetEnabled(false);
    };
    behaviours[2]->onUpdate = [&] { behaviours[9]->SetEnabled(false); };
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"2"}));
    behaviours[2]->onUpdate = nullptr;
    behaviours[9]->SetEnabled(true);
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"2", "9", "17"}));
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"4", "9", "17"}));

    // Never started until first active; a Start that wakes a later newcomer starts it in the
    // same frame, and a newcomer made during the frame waits for the next.
    behaviours[9]->onUpdate = nullptr;
    GameObject* late = world.CreateGameObject("late");
    late->SetActive(false);
    Numbered* lateBehaviour = late->AddComponent<Numbered>(20);
    GameObject* later = world.CreateGameObject("later");
    later->SetActive(false);
    later->AddComponent<Numbered>(21);
    lateBehaviour->onStart = [&] { later->SetActive(true); };
    late->SetActive(true);
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 20", "start 21", "4", "9", "17", "20", "21"}));

    // Freed slots close up; the behaviours after them keep their state.
    world.Destroy(objects[4]);
    world.Destroy(objects[2]);
    world.Step(0.016f);
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"9", "17", "20", "21"}));
}

// Far more behaviours than one step of the loop passes: the awake ones are found across every
// boundary, also the last slot of a step, and a wake-up from an Update reaches past it.
TEST(WorldFrame, AwakeBehavioursAreFoundAmongManyAsleep)
{
    journal.clear();
    World world;
    std::vector<GameObject*> objects;
    std::vector<Numbered*> behaviours;
    for (int i = 0; i < 200; ++i)
    {
        objects.push_back(world.CreateGameObject("n" + std::to_string(i)));
        behaviours.push_back(objects.back()->AddComponent<Numbered>(i));
    }
    world.Step(0.016f);
    const std::vector<int> awake = {0, 63, 64, 127, 128, 199};
    for (int i = 0; i < 200; ++i)
    {
        objects[static_cast<size_t>(i)]->SetActive(std::find(awake.begin(), awake.end(), i) != awake.end());
    }
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "63", "64", "127", "128", "199"}));

    // 0 wakes 30 and 63 wakes 70 and 191, each seen in this frame; 63 puts 64 and 128 to sleep;
    // 127 wakes 5, which waits for the next frame.
    behaviours[0]->onUpdate = [&] { objects[30]->SetActive(true); };
    behaviours[63]->onUpdate = [&]
    {
        objects[70]->SetActive(true);
        objects[191]->SetActive(true);
        objects[64]->SetActive(false);
        behaviours[128]->SetEnabled(false);
    };
    behaviours[127]->onUpdate = [&] { objects[5]->SetActive(true); };
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "30", "63", "70", "127", "191", "199"}));
    behaviours[0]->onUpdate = nullptr;
    behaviours[63]->onUpdate = nullptr;
    behaviours[127]->onUpdate = nullptr;
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "5", "30", "63", "70", "127", "191", "199"}));
}

namespace
{
// A behaviour without an Update of its own, and two below it: one inheriting an Update from its
// parent class, one with its own.
class Silent : public Behaviour
{
};
class Ticking : public Silent
{
  protected:
    void Update() override { journal.push_back("tick"); }
};
class InheritsTicking : public Ticking
{
};
} // namespace

// The world stops calling behaviours that have no Update of their own; every class with one,
// its own or inherited, keeps being called.
TEST(WorldFrame, BehavioursWithoutAnUpdateAreLeftOutOnlyThemselves)
{
    journal.clear();
    World world;
    GameObject* object = world.CreateGameObject("o");
    object->AddComponent<Silent>();
    object->AddComponent<InheritsTicking>();
    object->AddComponent<Silent>();
    object->AddComponent<Ticking>();
    for (int i = 0; i < 3; ++i)
    {
        world.Step(0.016f);
    }
    EXPECT_EQ(journal, (std::vector<std::string>(6, "tick")));
    // Switched off and on again, they are still told apart.
    object->SetActive(false);
    object->SetActive(true);
    journal.clear();
    world.Step(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>(2, "tick")));
}
