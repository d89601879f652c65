/*
 * Drives a World through scene changes and checks what survives, what is destroyed and in which
 * order. The fixture registers builder functions by scene name; LoadSceneNow runs one at once,
 * while LoadScene and LoadSceneAsync swap scenes inside a later Step. Marker components write
 * Awake and OnDestroy to a journal shared by the whole file, which the fixture empties before each
 * test. Keeper and Loader run routines that show which objects live through a swap and how a
 * background load advances.
 */
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
std::vector<std::string> journal;

class Marker : public Behaviour
{
  public:
    explicit Marker(std::string name) : tag(std::move(name)) {}
    int updates = 0;

  protected:
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void Update() override { ++updates; }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

  private:
    std::string tag;
};

// A long-lived service: keeps a routine ticking across scene changes.
class Keeper : public Behaviour
{
  public:
    int ticks = 0;

  protected:
    void Start() override { StartCoroutine(CRTick()); }

  private:
    Routine CRTick()
    {
        for (;;)
        {
            // The wait comes before the count, so the frame that runs Start adds nothing: two
            // steps after creation leave ticks at 1.
            co_await WaitForNextFrame();
            ++ticks;
        }
    }
};

// Waits on a background load the way the loading scene does.
class Loader : public Behaviour
{
  public:
    std::string target;
    std::vector<float> progress;

  protected:
    void Start() override { StartCoroutine(CRLoad()); }

  private:
    Routine CRLoad()
    {
        // Held in the routine's frame, so the operation can still be read after each wait.
        std::shared_ptr<AsyncOperation> op = GetGameObject().GetWorld().LoadSceneAsync(target);
        while (!op->IsDone())
        {
            // Sampled after the IsDone check, so a finished operation adds no entry.
            progress.push_back(op->Progress());
            co_await WaitForNextFrame();
        }
    }
};

class SceneTest : public ::testing::Test
{
  protected:
    SceneTest()
    {
        journal.clear();
        // Registering just stores the builder; no object exists and the journal stays empty until
        // a load asks for the name.
        world.RegisterScene("Home",
                            [](World& w)
                            {
                                GameObject* manager = w.CreateGameObject("HomeManager");
                                manager->AddComponent<Marker>("home");
                                // Parented to the manager, so Home holds two objects but one root.
                                w.CreateGameObject("Ball", &manager->GetTransform())->AddComponent<Marker>("ball");
                            });
        world.RegisterScene("Ingame",
                            [](World& w) { w.CreateGameObject("IngameManager")->AddComponent<Marker>("ingame"); });
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            world.Step(1.0f / 60.0f);
        }
    }

    World world{WorldOptions{1, 540, 960, 4}};
};
} // namespace

TEST_F(SceneTest, LoadSceneNowBuildsTheSceneAndNamesIt)
{
    world.LoadSceneNow("Home");
    EXPECT_EQ(world.ActiveScene().Name(), "Home");
    ASSERT_EQ(world.ActiveScene().Roots().size(), 1u);
    EXPECT_EQ(world.ActiveScene().Roots()[0]->GetGameObject().Name(), "HomeManager");
    EXPECT_EQ(journal, (std::vector<std::string>{"home.Awake", "ball.Awake"}));
    EXPECT_TRUE(world.HasScene("Ingame"));
    EXPECT_FALSE(world.HasScene("Loading"));
}

TEST_F(SceneTest, LoadSceneReplacesTheSceneAtTheNextFrame)
{
    world.LoadSceneNow("Home");
    GameObject* home = &world.ActiveScene().Roots()[0]->GetGameObject();
    Ref<GameObject> homeRef = home->SelfRef();
    // Drops the Awake entries of the first load, leaving just what the swap writes.
    journal.clear();

    // Only requests the change: the old scene stays active and its objects stay alive until the
    // next Step.
    world.LoadScene("Ingame");
    EXPECT_EQ(world.ActiveScene().Name(), "Home");
    EXPECT_TRUE(homeRef);
    Step();
    EXPECT_EQ(world.ActiveScene().Name(), "Ingame");
    EXPECT_FALSE(homeRef);
    // The old scene is torn down, parent before child, before the new one wakes.
    EXPECT_EQ(journal, (std::vector<std::string>{"home.OnDestroy", "ball.OnDestroy", "ingame.Awake"}));
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesSceneChanges)
{
    world.LoadSceneNow("Home");
    GameObject* services = world.CreateGameObject("ServicesManager");
    GameObject* coins = world.CreateGameObject("CoinManager", &services->GetTransform());
    Keeper* keeper = coins->AddComponent<Keeper>();
    // Moves the whole tree under the root, so coins changes scene with its parent.
    world.DontDestroyOnLoad(services);
    EXPECT_EQ(&coins->GetScene(), &world.PersistentScene());
    Step(2);
    EXPECT_EQ(keeper->ticks, 1);

    world.LoadScene("Ingame");
    Step();
    EXPECT_FALSE(services->IsDestroyed());
    EXPECT_FALSE(coins->IsDestroyed());
    // The frame that swaps scenes still resumes Keeper's routine, taking ticks from 1 to 2.
    EXPECT_EQ(keeper->ticks, 2);

    // A child cannot leave its parent's scene on its own.
    GameObject* stray = world.CreateGameObject("stray", world.ActiveScene().Roots()[0]);
    world.DontDestroyOnLoad(stray);
    EXPECT_EQ(&stray->GetScene(), &world.ActiveScene());
    Ref<GameObject> strayRef = stray->SelfRef();

    std::shared_ptr<AsyncOperation> op = world.LoadSceneAsync("Home");
    // The load needs four frames, and Keeper ticks in each of them: 2 + 4 = 6.
    Step(4);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(world.ActiveScene().Name(), "Home");
    EXPECT_FALSE(strayRef);
    EXPECT_FALSE(coins->IsDestroyed());
    EXPECT_EQ(keeper->ticks, 6);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressUntilDone)
{
    // target is set after AddComponent returns, which is early enough because Start reads it
    // later, in the scene's first frame.
    world.RegisterScene("Loading",
                        [](World& w) { w.CreateGameObject("SceneLoader")->AddComponent<Loader>()->target = "Ingame"; });
    world.LoadSceneNow("Home");
    GameObject* screens = world.CreateGameObject("ViewManager");
    world.DontDestroyOnLoad(screens);
    world.LoadScene("Loading");
    // One step both swaps in Loading and runs the loader's Start, so the background load is
    // requested within this frame.
    Step();
    EXPECT_EQ(world.ActiveScene().Name(), "Loading");
    Loader* loader = world.ActiveScene().Roots()[0]->GetGameObject().GetComponent<Loader>();
    ASSERT_NE(loader, nullptr);
    // Tells whether the loader still exists; the raw pointer may be followed only while this is
    // set.
    Ref<Loader> loaderRef = Component::RefTo(loader);

    Step(3); // the loader asked for the load in its first frame

    EXPECT_EQ(world.ActiveScene().Name(), "Loading");
    ASSERT_TRUE(loaderRef);
    ASSERT_FALSE(loader->progress.empty());
    // Compares neighbours from the second sample on; equal values pass, a drop fails.
    for (std::size_t i = 1; i < loader->progress.size(); ++i)
    {
        EXPECT_GE(loader->progress[i], loader->progress[i - 1]);
    }
    EXPECT_LT(loader->progress.back(), 1.0f);

    // The fourth step after the request makes the swap, as in a load started from outside a frame.
    Step();
    EXPECT_EQ(world.ActiveScene().Name(), "Ingame");
    EXPECT_FALSE(loaderRef); // the loading scene went with the swap
    EXPECT_FALSE(screens->IsDestroyed());
}

TEST_F(SceneTest, AsyncOperationReachesOneAndIsDone)
{
    world.LoadSceneNow("Home");
    std::shared_ptr<AsyncOperation> op = world.LoadSceneAsync("Ingame");
    EXPECT_FALSE(op->IsDone());
    float last = op->Progress();
    // Three steps must each raise the progress while keeping it below 1 and Home active; the
    // fourth completes the load.
    for (int i = 0; i < 3; ++i)
    {
        Step();
        EXPECT_FALSE(op->IsDone());
        EXPECT_GT(op->Progress(), last);
        EXPECT_LT(op->Progress(), 1.0f);
        last = op->Progress();
        EXPECT_EQ(world.ActiveScene().Name(), "Home");
    }
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(world.ActiveScene().Name(), "Ingame");
    // Further frames must leave the finished load's scene in place.
    Step(3);
    EXPECT_EQ(world.ActiveScene().Name(), "Ingame");
}

TEST_F(SceneTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt)
{
    world.RegisterScene("Character",
                        [](World& w)
                        {
                            w.CreateGameObject("CharacterManager")->AddComponent<Marker>("manager");
                            // Written straight after the first AddComponent. If Awake ran inside
                            // that call, as it does for objects made outside a builder,
                            // manager.Awake would come before this entry.
                            journal.push_back("built-first");
                            w.CreateGameObject("Container")->AddComponent<Marker>("container");
                            journal.push_back("built-all");
                        });
    world.LoadSceneNow("Character");
    // Both Awakes follow the last builder entry, in creation order, so an Awake can rely on
    // objects built after its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"built-first", "built-all", "manager.Awake", "container.Awake"}));
}
