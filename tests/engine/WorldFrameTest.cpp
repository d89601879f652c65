#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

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
