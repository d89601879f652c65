#include "screens/ViewManager.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "screens/IngameViewController.h"
#include "screens/LoadingViewController.h"
#include "screens/SceneLoader.h"
#include "screens/ViewController.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"
#include "tests/support/GameFixture.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace Lumora;

namespace
{
// A screen that counts how often it was shown.
class CountingScreen : public ViewController
{
  public:
    void OnShow() override { ++shown; }
    int shown = 0;
};

class ViewManagerTest : public GameFixture
{
  protected:
    // The manager has to exist before the screens, since Screen() parents each new object to it,
    // and SetScreens comes once all four can be handed over.
    ViewManagerTest()
    {
        GameObject* root = world.CreateGameObject("ViewManager");
        views = root->AddComponent<ViewManager>();
        home = Screen("Home");
        loading = Screen("Loading");
        character = Screen("Character");
        GameObject* ingameObject = world.CreateGameObject("Ingame", &root->GetTransform());
        ingame = ingameObject->AddComponent<IngameViewController>();
        views->SetScreens(home, loading, ingame, character);
        rect = world.CreateGameObject("Rect", &root->GetTransform())->AddComponent<RectTransform>();
    }

    CountingScreen* Screen(const char* name)
    {
        GameObject* object = world.CreateGameObject(name, &views->GetTransform());
        return object->AddComponent<CountingScreen>();
    }

    bool Active(const ViewController* screen) const { return screen->GetGameObject().ActiveSelf(); }

    ViewManager* views = nullptr;
    CountingScreen* home = nullptr;
    CountingScreen* loading = nullptr;
    CountingScreen* character = nullptr;
    IngameViewController* ingame = nullptr;
    RectTransform* rect = nullptr;
};
} // namespace

TEST_F(ViewManagerTest, ShowsTheScreenOfTheSceneThatHasStarted)
{
    struct Case
    {
        const char* scene;
        bool home, loading, ingame, character;
    };
    // One manager runs through all the rows, so each row also proves that the screen of the row
    // before was hidden. Loading stands last because the checks after the loop start from it.
    const std::vector<Case> cases = {
        {"Home", true, false, false, false},
        {"Ingame", false, false, true, false},
        {"Character", false, false, false, true},
        {"Loading", false, true, false, false},
    };
    for (const Case& c : cases)
    {
        views->OnLoadingSceneDone(c.scene);
        EXPECT_EQ(Active(home), c.home) << c.scene;
        EXPECT_EQ(Active(loading), c.loading) << c.scene;
        EXPECT_EQ(Active(ingame), c.ingame) << c.scene;
        EXPECT_EQ(Active(character), c.character) << c.scene;
    }
    // An unknown name (compared exactly) changes nothing, and showing a shown screen calls
    // OnShow again.
    views->OnLoadingSceneDone("home");
    EXPECT_TRUE(Active(loading));
    // The count is compared before and after, not with a fixed number, because the loop above has
    // already shown this screen.
    const int before = loading->shown;
    views->OnLoadingSceneDone("Loading");
    EXPECT_EQ(loading->shown, before + 1);
}

TEST_F(ViewManagerTest, ASecondScreenManagerRemovesItselfAtOnce)
{
    GameObject* copy = world.CreateGameObject("ViewManager copy");
    copy->AddComponent<ViewManager>();
    // No frame is stepped in between, so the copy has to be marked destroyed while AddComponent
    // runs, and the first manager stays the instance.
    EXPECT_TRUE(copy->IsDestroyed());
    EXPECT_EQ(ViewManager::Instance(), views);
}

TEST_F(ViewManagerTest, MoveRectLeavesARectangleAlreadyOnItsEndToTheNearestUnit)
{
    // Rounded to whole units, (10.4, -199.6) is (10, -200), the end asked for. The start at (500,
    // 500) must then be ignored, and the small offset stays as it is.
    rect->SetAnchoredPosition(Vector2(10.4f, -199.6f));
    views->MoveRect(*rect, Vector2(500.0f, 500.0f), Vector2(10.0f, -200.0f), 0.5f);
    Step(40);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(10.4f, -199.6f));

    // 10.6 rounds to 11, not 10, so this one does have to move.
    rect->SetAnchoredPosition(Vector2(10.6f, -200.0f));
    views->MoveRect(*rect, Vector2(0.0f, 0.0f), Vector2(10.0f, -200.0f), 0.5f);
    // Not on the end: it jumps to the start and slides (eased) to the end.
    EXPECT_NEAR(rect->AnchoredPosition().x, 0.0f, 1.0f);
    // 40 frames of 1/60 s are about 0.67 s, enough for the 0.5 s slide to finish.
    Step(40);
    EXPECT_NEAR(rect->AnchoredPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, -200.0f, 1e-3f);
}

TEST_F(ViewManagerTest, AMoveTimeOfZeroOnlySetsTheStart)
{
    rect->SetAnchoredPosition(Vector2(50.0f, 50.0f));
    // Without a duration the end (100, 0) is not reached, not even after further frames.
    views->MoveRect(*rect, Vector2(0.0f, 0.0f), Vector2(100.0f, 0.0f), 0.0f);
    Step(3);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(0.0f, 0.0f));
    // The scale is set inside the call, with no step needed. It comes from a Vector2, which leaves
    // z at 0.
    views->ScaleRect(*rect, Vector2(0.5f, 0.5f), Vector2(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(rect->GetTransform().LocalScale(), Vector3(0.5f, 0.5f, 0.0f));
}

TEST_F(ViewManagerTest, AQuickSecondSlideOfTheSameRectangleWins)
{
    // Open, then close two frames later: the panel must end closed, even though the closing
    // slide starts while the element is still within half a unit of its hidden place.
    rect->SetAnchoredPosition(Vector2(-150.0f, 0.0f));
    views->MoveRect(*rect, rect->AnchoredPosition(), Vector2(0.0f, 0.0f), 0.5f);
    Step(2);
    // The end lies within rounding distance of where the panel is now, so this call may have
    // nothing to move, yet it still has to stop the opening slide. Left running, that slide would
    // bring the panel to 0 within the 60 frames below.
    views->MoveRect(*rect, rect->AnchoredPosition(), Vector2(-150.0f, 0.0f), 0.5f);
    Step(60);
    EXPECT_NEAR(rect->AnchoredPosition().x, -150.0f, 0.5f);
}

TEST_F(ViewManagerTest, ScenesChangeOnlyAfterTheDelayAndThroughLoading)
{
    // The loading scene is built empty, with no loader in it, so the world rests there and the
    // stored target can be read.
    world.RegisterScene("Loading", [](World&) {});
    views->LoadScene("Ingame", 0.3f);
    StepSeconds(0.25f);
    EXPECT_NE(world.ActiveScene().Name(), "Loading");
    StepSeconds(0.1f);
    Step(1); // the load requested in the last frame is carried out in the next
    EXPECT_EQ(world.ActiveScene().Name(), "Loading");
    EXPECT_EQ(SceneLoader::TargetScene(), "Ingame");
}

TEST(SceneLoaderTest, TheLoadingTextCyclesWhileTheTargetLoads)
{
    WorldOptions options;
    // The load must last long enough for the text to change at least five times before the target
    // is built.
    options.asyncLoadFrames = 40;
    World world(options);
    GameObject* root = world.CreateGameObject("ViewManager");
    ViewManager* views = root->AddComponent<ViewManager>();
    GameObject* screen = world.CreateGameObject("LoadingView", &root->GetTransform());
    LoadingViewController* loading = screen->AddComponent<LoadingViewController>();
    UiText* text = screen->AddComponent<UiText>();
    loading->SetElements(text, nullptr);
    views->SetScreens(nullptr, loading, nullptr, nullptr);

    bool targetBuilt = false;
    world.RegisterScene("Target", [&](World&) { targetBuilt = true; });
    world.RegisterScene("Loading", [](World& w) { w.CreateGameObject("Loader")->AddComponent<SceneLoader>(); });
    // The target is set before the loading scene is entered, because the loader created there
    // takes its target from this static value.
    SceneLoader::SetTargetScene("Target");
    world.LoadSceneNow("Loading");

    std::vector<std::string> seen;
    // The limit of 60 frames makes a load that never ends fail the test instead of hanging it.
    for (int frame = 0; frame < 60 && !targetBuilt; ++frame)
    {
        world.Step(1.0f / 60.0f);
        // Only changes are recorded, so the list gives the order of the texts however many frames
        // each one stays.
        if (seen.empty() || seen.back() != text->Text())
        {
            seen.push_back(text->Text());
        }
    }
    EXPECT_TRUE(targetBuilt);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], "LOADING.");
    EXPECT_EQ(seen[1], "LOADING..");
    EXPECT_EQ(seen[2], "LOADING...");
    EXPECT_EQ(seen[3], "LOADING.");
    EXPECT_EQ(seen[4], "LOADING..");
}
