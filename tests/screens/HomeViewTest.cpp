/*
 * Drives the home screen with pointer taps, direct calls and stored settings, then checks
 * positions, scales, texts and active flags after simulated time. Each test loads the scene
 * through EnterHome, so a setting the first show must read is stored before that call. Most tests
 * then wait 1.2 s for the entrance to end before they act. Finished slides are compared within a
 * tolerance, while places set at once or not yet left are compared exactly.
 */
#include "engine/UiText.h"
#include "screens/SceneLoader.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/screens/HomeSceneFixture.h"

using namespace Engine;
using namespace Lumora;

namespace
{

// Holds the resting-state checks that the tests share. They only measure and run no frames, so the
// caller must step long enough for the slides to end first.
class HomeViewTest : public HomeSceneFixture
{
  protected:
    // The last frame of a slide eases a hair past its end (the curve is fed t / duration just
    // above 1), so a finished slide is within a thousandth of a unit of its target.
    static constexpr float Slack = 1e-3f;

    // The six holders of the settings columns with the x each takes when the panel is closed.
    std::vector<std::pair<RectTransform*, float>> Columns()
    {
        // The pointers are fetched anew on each call, as they belong to the home screen that is
        // loaded at that moment.
        const HomeViewController::Elements& ui = Ui();
        return {{ui.rateAppBtnTrans, -150.0f},      {ui.soundButtonsTrans, -150.0f},
                {ui.musicButtonsTrans, -150.0f},    {ui.nativeShareBtnTrans, 150.0f},
                {ui.facebookShareBtnTrans, 150.0f}, {ui.twitterShareBtnTrans, 150.0f}};
    }

    // Open puts all six holders at x 0. Closed puts the left three at -150 and the right three at
    // 150, so a row sent to the wrong side fails as well.
    void ExpectColumnsAt(bool open)
    {
        for (const auto& [rect, hiddenX] : Columns())
        {
            EXPECT_NEAR(At(rect).x, open ? 0.0f : hiddenX, Slack) << rect->GetGameObject().Name();
        }
    }

    // Describes the home screen once its entrance is over. It says nothing about the settings
    // columns, which may rest open or closed.
    void ExpectShown()
    {
        const HomeViewController::Elements& ui = Ui();
        EXPECT_NEAR(At(ui.topBarTrans).y, 0.0f, Slack);
        EXPECT_NEAR(ScaleOf(ui.gameNameTrans).x, 1.0f, 1e-5f);
        EXPECT_NEAR(ScaleOf(ui.playButtonTrans).y, 1.0f, 1e-5f);
        for (RectTransform* button : {ui.rewardBtnTrans, ui.characterBtnTrans, ui.settingBtnTrans})
        {
            EXPECT_NEAR(At(button).y, HomeViewController::BottomButtonShownY, Slack) << button->GetGameObject().Name();
        }
    }
};

TEST_F(HomeViewTest, ShowingBringsEveryElementInWithTheSettingsClosed)
{
    // Stored before the scene loads, so the "345" expected below comes from the settings and not
    // from a call on the coin manager.
    world.Settings().SetInt("TOTALCOINS", 345);
    EnterHome();
    const HomeViewController::Elements& ui = Ui();
    // Taken before any slide has run, to show at the end that the columns move along x only.
    const float rateY = At(ui.rateAppBtnTrans).y;
    ASSERT_TRUE(Home().GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(Reward().GetGameObject().ActiveSelf());
    // A turn of 1 goes with a closed panel and -1 with an open one.
    EXPECT_EQ(Home().SettingButtonTurn(), 1);

    // The bottom buttons follow the play button 0.15 s apart: half way in, the last has not
    // left its hidden place yet.
    StepSeconds(0.2f);
    EXPECT_LT(At(ui.rewardBtnTrans).y, HomeViewController::BottomButtonShownY);
    EXPECT_GT(At(ui.rewardBtnTrans).y, -200.0f);
    EXPECT_FLOAT_EQ(At(ui.settingBtnTrans).y, -200.0f);

    // Together with the 0.2 s above this makes the 1.2 s that the other tests wait in one go.
    StepSeconds(1.0f);
    ExpectShown();
    ExpectColumnsAt(false);
    EXPECT_EQ(ui.totalCoinsTxt->Text(), "345");
    // Every other axis keeps its laid-out value.
    EXPECT_FLOAT_EQ(At(ui.rewardBtnTrans).x, -300.0f);
    EXPECT_FLOAT_EQ(At(ui.settingBtnTrans).x, 300.0f);
    EXPECT_FLOAT_EQ(At(ui.rateAppBtnTrans).y, rateY);
}

TEST_F(HomeViewTest, CoinTotalFollowsTheStoreEveryFrame)
{
    EnterHome();
    Step();
    EXPECT_EQ(Ui().totalCoinsTxt->Text(), "0");
    // Nothing shows the screen again after this call: one frame alone has to carry the new total
    // into the text.
    ServicesManager::Instance()->CoinManager()->SetTotalCoins(1234);
    Step();
    EXPECT_EQ(Ui().totalCoinsTxt->Text(), "1234");
}

TEST_F(HomeViewTest, LevelTextReadsTheStoredLevelOrOne)
{
    EnterHome();
    EXPECT_EQ(Ui().currentLevelTxt->Text(), "LEVEL: 1");

    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 17);
    // The level text is read on show. OnShow is called by hand and no frame runs before the check,
    // so the text must be set within the call.
    Home().OnShow();
    EXPECT_EQ(Ui().currentLevelTxt->Text(), "LEVEL: 17");
}

TEST_F(HomeViewTest, SettingsButtonOpensAndClosesBothColumns)
{
    EnterHome();
    // Tap presses and releases a frame apart at one fixed point, so the button has to be at rest
    // when it is aimed at.
    StepSeconds(1.2f);
    const float musicY = At(Ui().musicButtonsTrans).y;
    Tap(*Ui().settingBtnTrans);
    EXPECT_EQ(Home().SettingButtonTurn(), -1);
    StepSeconds(0.8f);
    ExpectColumnsAt(true);
    // The columns keep their heights.
    EXPECT_FLOAT_EQ(At(Ui().musicButtonsTrans).y, musicY);

    Tap(*Ui().settingBtnTrans);
    StepSeconds(0.8f);
    EXPECT_EQ(Home().SettingButtonTurn(), 1);
    ExpectColumnsAt(false);
}

TEST_F(HomeViewTest, SettingsButtonTwiceQuicklyEndsClosed)
{
    EnterHome();
    StepSeconds(1.2f);
    // Click skips the pointer and the two frames a tap takes, so the six frames below count from
    // the press itself.
    Ui().settingBtnTrans->GetGameObject().GetComponent<Button>()->Click();
    // The second press comes while the opening is still under way: the first row has started
    // out and the last has not moved yet.
    Step(6);
    // The row set out from -150. Above -149 proves it has started, and below -100 that it has
    // covered less than a third of the way.
    EXPECT_GT(At(Ui().rateAppBtnTrans).x, -149.0f);
    EXPECT_LT(At(Ui().rateAppBtnTrans).x, -100.0f);
    EXPECT_FLOAT_EQ(At(Ui().musicButtonsTrans).x, -150.0f);
    // This press must also deal with rows still waiting for their turn. If the pending opening of
    // the music row survived, the row would end at 0 and not at -150.
    Ui().settingBtnTrans->GetGameObject().GetComponent<Button>()->Click();
    StepSeconds(1.0f);
    EXPECT_EQ(Home().SettingButtonTurn(), 1);
    ExpectColumnsAt(false);
}

TEST_F(HomeViewTest, ColumnElementAlreadyAtItsTargetDoesNotMove)
{
    EnterHome();
    StepSeconds(1.2f);
    // Within half a unit of the open place counts as there: the slide leaves it alone rather
    // than snapping it back to the closed place to start over.
    RectTransform* rate = Ui().rateAppBtnTrans;
    rate->SetAnchoredPosition(Vector2(0.4f, At(rate).y));
    Home().SettingBtn();
    // Looks at every frame, since a jump to -150 and a slide back to 0 would go unnoticed in a
    // single look afterwards.
    for (int i = 0; i < 40; ++i)
    {
        Step();
        ASSERT_FLOAT_EQ(At(rate).x, 0.4f) << "frame " << i;
    }
    // A row on the other side did arrive, so the opening really ran while the rate row stood
    // still.
    EXPECT_FLOAT_EQ(At(Ui().nativeShareBtnTrans).x, 0.0f);
}

TEST_F(HomeViewTest, DailyRewardOpensOverAnOpenSettingsPanel)
{
    EnterHome();
    StepSeconds(1.2f);
    Home().SettingBtn();
    StepSeconds(0.8f);

    Tap(*Ui().rewardBtnTrans);
    // The name and the bottom row leave first; the panel comes 0.8 s after the tap.
    StepSeconds(0.5f);
    // The checks at about 0.5 s and 1.0 s after the tap enclose the moment at which the panel is
    // switched on.
    EXPECT_FALSE(Reward().GetGameObject().ActiveSelf());
    StepSeconds(0.5f);
    ASSERT_TRUE(Reward().GetGameObject().ActiveInHierarchy());
    StepSeconds(0.6f);

    const HomeViewController::Elements& ui = Ui();
    EXPECT_NEAR(ScaleOf(ui.gameNameTrans).x, 0.0f, 1e-5f);
    EXPECT_NEAR(ScaleOf(ui.playButtonTrans).x, 0.0f, 1e-5f);
    for (RectTransform* button : {ui.rewardBtnTrans, ui.characterBtnTrans, ui.settingBtnTrans})
    {
        EXPECT_NEAR(At(button).y, -200.0f, Slack);
    }
    // The top bar and the open settings columns take no part in the exit and keep their places
    // under the panel.
    EXPECT_NEAR(At(ui.topBarTrans).y, 0.0f, Slack);
    EXPECT_EQ(Home().SettingButtonTurn(), -1);
    ExpectColumnsAt(true);
    EXPECT_NEAR(At(RewardUi().dailyRewardPanelTrans).x, 0.0f, Slack);
    EXPECT_TRUE(RewardUi().blackPanel->ActiveSelf());
}

TEST_F(HomeViewTest, ClosingTheDailyRewardBringsTheHomeBack)
{
    EnterHome();
    StepSeconds(1.2f);
    Home().RewardBtn();
    StepSeconds(1.5f);
    Tap(*Reward().GetGameObject().FindChild("Panel/CloseButton")->GetComponent<RectTransform>());
    // No time is given for a slide out: by the end of the tap the panel is off and back at its
    // starting x of 700.
    EXPECT_FALSE(Reward().GetGameObject().ActiveSelf());
    EXPECT_FALSE(RewardUi().blackPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(At(RewardUi().dailyRewardPanelTrans).x, 700.0f);
    StepSeconds(1.2f);
    ExpectShown();
}

TEST_F(HomeViewTest, HidingPutsEverythingBackAndTheNextShowStartsClosed)
{
    EnterHome();
    StepSeconds(1.2f);
    Home().SettingBtn();
    StepSeconds(0.8f);

    // No frame runs between this and the checks, so the reset has to happen while the object is
    // being switched off. That is why most places are compared exactly.
    Home().GetGameObject().SetActive(false);
    const HomeViewController::Elements& ui = Ui();
    EXPECT_FLOAT_EQ(At(ui.topBarTrans).y, 100.0f);
    EXPECT_EQ(ScaleOf(ui.gameNameTrans), Vector3::Zero());
    EXPECT_EQ(ScaleOf(ui.playButtonTrans), Vector3::Zero());
    for (RectTransform* button : {ui.rewardBtnTrans, ui.characterBtnTrans, ui.settingBtnTrans})
    {
        EXPECT_FLOAT_EQ(At(button).y, -200.0f);
    }
    ExpectColumnsAt(false);

    ViewManager::Instance()->OnLoadingSceneDone("Home");
    // The panel was open when the screen was hidden, so 1 here shows that the turn was reset too,
    // not just the column positions.
    EXPECT_EQ(Home().SettingButtonTurn(), 1);
    StepSeconds(1.2f);
    ExpectShown();
    ExpectColumnsAt(false);
}

TEST_F(HomeViewTest, SwitchesShowTheStoredSoundAndMusicSettings)
{
    // Only music is stored. The sound switch shows on because a missing setting counts as on.
    world.Settings().SetInt(StoredSettingsKey::MUSIC_PPK, 0);
    EnterHome();
    const HomeViewController::Elements& ui = Ui();
    EXPECT_TRUE(ui.soundOnBtn->ActiveSelf());
    EXPECT_FALSE(ui.soundOffBtn->ActiveSelf());
    EXPECT_FALSE(ui.musicOnBtn->ActiveSelf());
    EXPECT_TRUE(ui.musicOffBtn->ActiveSelf());

    StepSeconds(1.2f);
    Home().SettingBtn();
    StepSeconds(0.8f);
    Tap(*ui.soundButtonsTrans);
    // The fallback given to GetInt is the opposite of the expected value, here and below, so a
    // setting that was never written fails the check.
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SOUND_PPK, 1), 0);
    EXPECT_FALSE(ui.soundOnBtn->ActiveSelf());
    EXPECT_TRUE(ui.soundOffBtn->ActiveSelf());
    Tap(*ui.soundButtonsTrans);
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SOUND_PPK, 0), 1);
    EXPECT_TRUE(ui.soundOnBtn->ActiveSelf());

    Tap(*ui.musicButtonsTrans);
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::MUSIC_PPK, 0), 1);
    EXPECT_TRUE(ui.musicOnBtn->ActiveSelf());
    EXPECT_FALSE(ui.musicOffBtn->ActiveSelf());
}

TEST_F(HomeViewTest, RateAndShareButtonsReachTheSharingService)
{
    EnterHome();
    ShareManager* share = ServicesManager::Instance()->ShareManager();
    ShareManager::Settings settings;
    settings.appUrl = "https://store.example/lumora";
    share->SetSettings(settings);
    StepSeconds(1.2f);
    Home().SettingBtn();
    StepSeconds(0.8f);

    Tap(*Ui().rateAppBtnTrans);
    EXPECT_EQ(urlOpener.LastUrl(), "https://store.example/lumora");
    Tap(*Ui().twitterShareBtnTrans);
    // The expected address comes from the service itself, so this checks which button leads where
    // and not how the address is put together.
    EXPECT_EQ(urlOpener.LastUrl(), share->TwitterAddress());
    Tap(*Ui().facebookShareBtnTrans);
    EXPECT_EQ(urlOpener.LastUrl(), share->FacebookAddress());
    // Counted before the native share is tapped, as that one goes to the share sheet and not to
    // the URL opener.
    EXPECT_EQ(urlOpener.Urls().size(), 3u);
    Tap(*Ui().nativeShareBtnTrans);
    EXPECT_EQ(shareSheet.Requests().size(), 1u);
}

TEST_F(HomeViewTest, PlayAndCharacterButtonsLeaveThroughLoadingAfterTheirDelays)
{
    struct Case
    {
        const char* button;
        const char* target;
        float delay;
    };
    for (const Case& c : {Case{"PlayButton", "Ingame", 0.25f}, Case{"CharacterButton", "Character", 0.3f}})
    {
        SCOPED_TRACE(c.button);
        // The target is static and outlives a scene load. Without this the second pass could still
        // find "Ingame" from the first.
        SceneLoader::SetTargetScene("");
        EnterHome();
        StepSeconds(1.2f);
        Tap(*Home().GetGameObject().FindChild(c.button)->GetComponent<RectTransform>());
        // The tap itself took two frames.
        StepSeconds(c.delay - 0.08f);
        EXPECT_EQ(world.ActiveScene().Name(), "Home");
        EXPECT_EQ(SceneLoader::TargetScene(), "");
        // For the play button the two waits end at 0.17 s and 0.27 s, on either side of its 0.25 s
        // delay.
        StepSeconds(0.1f);
        EXPECT_EQ(SceneLoader::TargetScene(), c.target);
        // The fixture's "Loading" scene is empty, so the run stops there and the real target is
        // only remembered.
        EXPECT_EQ(world.ActiveScene().Name(), "Loading");
    }
}

} // namespace
