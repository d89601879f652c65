/*
 * Drives the end screen inside the real Ingame scene: its texts after a win or a loss, the order
 * in which its parts move in, the claiming and doubling of coins, and the buttons that leave.
 * EndLevel stops at the frame in which the screen appears, so later waits are measured from there.
 * Button taps call Click without stepping a frame, so checks right after a tap see that same
 * frame. The coin manager holds the collected count, the total and the shown total apart, and most
 * coin checks compare these three.
 */
#include "engine/CanvasGroup.h"
#include "engine/RectTransform.h"
#include "engine/StoredSettings.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "screens/SceneLoader.h"
#include "services/StoredSettingsKey.h"
#include "tests/screens/LevelScreenFixture.h"

#include <string>

using namespace Lumora;

namespace
{

class EndGameViewTest : public LevelScreenFixture
{
  protected:
    // Plays a level that ends with `collected` coins picked up, and steps to the frame in which
    // the end screen appears.
    void EndLevel(bool won, int collected)
    {
        // The level has to start first, since starting one clears the collected count.
        StartLevel();
        Coins().AddCollectedCoins(collected);
        if (won)
        {
            Level().CompletedLevel();
        }
        else
        {
            Level().GameOver();
        }
        StepUntilShown(EndGameScreen());
    }

    const EndGameViewController::Elements& E() { return EndGameScreen().GetElements(); }
    Engine::GameObject& Root() { return EndGameScreen().GetGameObject(); }
    // Also false while the whole screen is hidden, because the parents count as well.
    bool MidBarShown() { return E().midBarCanvasGroup->GetGameObject().ActiveInHierarchy(); }
    static float Y(const Engine::RectTransform* rect) { return rect->AnchoredPosition().y; }
    static float ScaleOf(const Engine::RectTransform* rect) { return rect->GetTransform().LocalScale().x; }
};

TEST_F(EndGameViewTest, AWonLevelOffersItsCoinsAndNamesTheNextLevel)
{
    EndLevel(true, 12);
    EXPECT_EQ(E().levelResultTxt->Text(), "LEVEL COMPLETED !");
    EXPECT_EQ(E().levelResultTxt->color, Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(E().playTxt->Text(), "CONTINUE");
    EXPECT_EQ(E().nextLevelTxt->Text(), "NEXT LEVEL: 2"); // the first level was stored as 1, then passed
    EXPECT_TRUE(MidBarShown());
    EXPECT_FALSE(E().doubleCoinsBtn->ActiveSelf()) << "no rewarded video is ready";
    // The result texts above are already right in the frame the screen appears; the coin counts
    // are read one frame later.
    Step();
    EXPECT_EQ(E().collectedCoinsTxt->Text(), "12");
    EXPECT_EQ(E().totalCoinsTxt->Text(), "0");
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(E().midBarCanvasGroup->alpha, 1.0f);
}

TEST_F(EndGameViewTest, ALostLevelWithoutCoinsHasNoMiddleBarButStillItsButtons)
{
    EndLevel(false, 0);
    EXPECT_EQ(E().levelResultTxt->Text(), "LEVEL FAILED !");
    EXPECT_EQ(E().levelResultTxt->color, Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(E().playTxt->Text(), "REPLAY");
    EXPECT_EQ(E().nextLevelTxt->Text(), "NEXT LEVEL: 1");
    EXPECT_FALSE(MidBarShown());

    // The play button grows first, then share, character and home slide up 0.15 s apart.
    StepSeconds(0.1f);
    EXPECT_GT(ScaleOf(E().playBtnTrans), 0.0f);
    EXPECT_FLOAT_EQ(Y(E().shareBtnTrans), -200.0f);
    // The checks fall at 0.1, 0.2, 0.5 and 1.1 s. Share starts between the first two, character
    // 0.15 s after it and home 0.3 s after it, so at 0.2 s only share has left its hidden height
    // of -200, and by 0.5 s home is moving too.
    StepSeconds(0.1f);
    EXPECT_GT(Y(E().shareBtnTrans), -200.0f);
    EXPECT_FLOAT_EQ(Y(E().characterBtnTrans), -200.0f);
    StepSeconds(0.3f);
    EXPECT_GT(Y(E().homeBtnTrans), -200.0f);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Y(E().topBarTrans), 0.0f);
    // The screen manager's ease settles a hair short of the end scale.
    EXPECT_NEAR(ScaleOf(E().levelResultTxt->Rect()), 1.0f, 1e-4f);
    EXPECT_NEAR(ScaleOf(E().playBtnTrans), 1.0f, 1e-4f);
    for (const Engine::RectTransform* button : {E().shareBtnTrans, E().characterBtnTrans, E().homeBtnTrans})
    {
        EXPECT_FLOAT_EQ(Y(button), EndGameViewController::BottomButtonShownY);
    }
}

TEST_F(EndGameViewTest, ClaimingStoresTheCoinsAtTheTapAndCountsThemIntoTheShownTotal)
{
    const std::string path = dataFolder.File("settings.json");
    world.Settings().Open(path);
    // Stored before the scene loads, so the level begins with 100 coins and the claim of 12 must
    // make 112.
    world.Settings().SetInt("TOTALCOINS", 100);
    EndLevel(true, 12);
    StepSeconds(0.6f);
    Tap(Root(), "ClaimButton");
    EXPECT_FALSE(MidBarShown());
    EXPECT_EQ(audio.Count("button"), 1);
    EXPECT_EQ(audio.Count("rewarded"), 1);
    // In the file in the frame of the tap: a game killed during the count keeps them.
    world.Settings().WaitForWrites();
    Engine::StoredSettings file;
    file.Open(path, Engine::StoredSettings::Access::ReadOnly);
    EXPECT_EQ(file.GetInt("TOTALCOINS", -1), 112);
    EXPECT_EQ(Coins().TotalCoins(), 112);

    // The checks come 0.25, 0.55 and 0.95 s after the tap: before the count starts, in the middle
    // of it, and after its end.
    StepSeconds(0.25f);
    EXPECT_EQ(Coins().ShownTotalCoins(), 100) << "the count waits 0.3 s";
    EXPECT_EQ(E().totalCoinsTxt->Text(), "100");
    StepSeconds(0.3f);
    EXPECT_GT(Coins().ShownTotalCoins(), 100);
    EXPECT_LT(Coins().ShownTotalCoins(), 112);
    EXPECT_EQ(E().totalCoinsTxt->Text(), std::to_string(Coins().ShownTotalCoins())) << "the total rolls on screen";
    StepSeconds(0.4f);
    EXPECT_EQ(Coins().ShownTotalCoins(), 112);
    EXPECT_EQ(E().totalCoinsTxt->Text(), "112");
    EXPECT_EQ(Coins().CollectedCoins(), 12) << "the next level clears them";
}

TEST_F(EndGameViewTest, ClaimDuringADoublingAddsTheCountAtTheTap)
{
    EndLevel(true, 10);
    StepSeconds(0.6f);
    // The double button is there only with a video ready; show it to tap it.
    E().doubleCoinsBtn->SetActive(true);
    Tap(Root(), "DoubleButton");
    EXPECT_FALSE(E().doubleCoinsBtn->ActiveSelf());
    EXPECT_EQ(audio.Count("button"), 1);

    // What the ad service does when that video has been watched to the end.
    Rewards().RewardCollectedCoins(Coins().CollectedCoins(), 0.2f);
    StepSeconds(0.45f);
    // The count is taken as it stands, because the exact number depends on the frame. The bounds
    // make sure that the tap lands while 10 is still rolling up to 20.
    const int atTap = Coins().CollectedCoins();
    ASSERT_GT(atTap, 10);
    ASSERT_LT(atTap, 20);
    EXPECT_EQ(E().collectedCoinsTxt->Text(), std::to_string(atTap));
    Tap(Root(), "ClaimButton");
    StepSeconds(1.0f);
    // The doubling runs on to 20 after the claim, but the total keeps what was there at the tap.
    // With 14 showing at that moment, the total would stay at 14.
    EXPECT_EQ(Coins().CollectedCoins(), 20);
    EXPECT_EQ(Coins().TotalCoins(), atTap);
}

TEST_F(EndGameViewTest, ShownInAnotherStateTheTextsKeepTheirContent)
{
    EndLevel(true, 0);
    StepSeconds(1.0f);
    Level().PlayingGame();
    EXPECT_FALSE(Shown(EndGameScreen()));

    // A return to play during the short wait does not stop the end screen; it shows in that state.
    Level().GameOver();
    Level().PlayingGame();
    StepSeconds(0.4f);
    ASSERT_TRUE(Shown(EndGameScreen()));
    EXPECT_EQ(Level().IngameState(), Ingame_Playing);
    // The screen appeared while the state was Ingame_Playing, neither won nor lost, so the texts
    // of the earlier win remain although GameOver was called since.
    EXPECT_EQ(E().levelResultTxt->Text(), "LEVEL COMPLETED !");
    EXPECT_EQ(E().levelResultTxt->color, Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(E().playTxt->Text(), "CONTINUE");
}

TEST_F(EndGameViewTest, HidingPutsEveryElementBackWhereItStartsFrom)
{
    EndLevel(true, 5);
    StepSeconds(1.5f);
    // Kept so the last check can show that hiding resets only the height of the button and leaves
    // its horizontal place alone.
    const float shareX = E().shareBtnTrans->AnchoredPosition().x;
    // No frame is stepped after this, so the elements must be back at their starting values by the
    // time the call returns.
    Level().PlayingGame();
    EXPECT_FLOAT_EQ(Y(E().topBarTrans), 200.0f);
    EXPECT_FLOAT_EQ(ScaleOf(E().levelResultTxt->Rect()), 0.0f);
    EXPECT_FLOAT_EQ(E().midBarCanvasGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(E().playBtnTrans), 0.0f);
    for (const Engine::RectTransform* button : {E().shareBtnTrans, E().characterBtnTrans, E().homeBtnTrans})
    {
        EXPECT_FLOAT_EQ(Y(button), -200.0f);
    }
    EXPECT_FLOAT_EQ(E().shareBtnTrans->AnchoredPosition().x, shareX);
}

TEST_F(EndGameViewTest, ShareOpensTheShareSheet)
{
    EndLevel(false, 0);
    StepSeconds(1.0f);
    Tap(Root(), "ShareButton");
    EXPECT_EQ(audio.Count("button"), 1);
    EXPECT_EQ(shareSheet.Requests().size(), 1u);
}

// One row for each button that leaves the scene: its name in the layout, and the scene expected as
// the loader's target.
struct SceneButtonCase
{
    const char* button;
    const char* scene;
};

// The base already is a gtest fixture, so only WithParamInterface is added to make TEST_P and
// GetParam available.
class EndGameSceneButtonTest : public EndGameViewTest, public ::testing::WithParamInterface<SceneButtonCase>
{
};

TEST_P(EndGameSceneButtonTest, LeavesThroughTheLoadingSceneAfterAShortPause)
{
    EndLevel(false, 0);
    StepSeconds(1.0f);
    Tap(Root(), GetParam().button);
    EXPECT_EQ(audio.Count("button"), 1);
    int frames = 0;
    // The limit of 60 frames turns a button that never leaves into a failed check instead of an
    // endless loop. The frame count times FixedStep then gives the pause, expected at 0.3 s within
    // 0.05 s.
    while (world.ActiveScene().Name() == "Ingame" && frames < 60)
    {
        Step();
        ++frames;
    }
    EXPECT_EQ(world.ActiveScene().Name(), "Loading");
    EXPECT_NEAR(static_cast<float>(frames) * FixedStep, 0.3f, 0.05f);
    EXPECT_EQ(SceneLoader::TargetScene(), GetParam().scene);
}

// Play targets Ingame, the scene it is tapped in, so a replay goes through Loading as well.
INSTANTIATE_TEST_SUITE_P(Buttons, EndGameSceneButtonTest,
                         ::testing::Values(SceneButtonCase{"PlayButton", "Ingame"},
                                           SceneButtonCase{"CharacterButton", "Character"},
                                           SceneButtonCase{"HomeButton", "Home"}));

} // namespace
