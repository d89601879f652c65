#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "screens/PlayingViewController.h"
#include "tests/screens/LevelScreenFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Lumora;

namespace
{

class ReviveViewTest : public LevelScreenFixture
{
  protected:
    ~ReviveViewTest() override { IngameManager::GameStateChanged.Unsubscribe(this); }

    // Offers the revive and steps to the frame in which the screen appears; times below are
    // measured from that frame.
    void OfferRevive(float reviveWaitTime = 5.0f)
    {
        StartLevel(reviveWaitTime);
        IngameManager::GameStateChanged.Subscribe(this,
                                                  [this](IngameState state)
                                                  {
                                                      if (state == Ingame_GameOver)
                                                      {
                                                          ++gameOvers;
                                                      }
                                                  });
        Level().Revive();
        StepUntilShown(ReviveScreen());
        framesSinceShow = 0;
    }

    void StepTo(float secondsSinceShow)
    {
        const int target = static_cast<int>(std::ceil(secondsSinceShow / FixedStep - 1e-3f));
        Step(target - framesSinceShow);
        framesSinceShow = target;
    }

    std::string Count() { return ReviveScreen().ReviveCountTxt()->Text(); }
    float Fill() { return ReviveScreen().ReviveSliderImg()->FillAmount(); }
    static float ScaleOf(const Engine::RectTransform* rect) { return rect->GetTransform().LocalScale().x; }

    int gameOvers = 0;
    int framesSinceShow = 0;
};

struct CountdownCase
{
    float waitTime;
    // The text at the show, then after each countdown step (one a second from 0.5 s on).
    std::vector<std::string> texts;
};

class ReviveCountdownTest : public ReviveViewTest, public ::testing::WithParamInterface<CountdownCase>
{
};

TEST_P(ReviveCountdownTest, CountsDownOnceASecondAndLosesTheLevelOneSecondAfterTheLast)
{
    const CountdownCase& c = GetParam();
    OfferRevive(c.waitTime);
    EXPECT_EQ(Count(), c.texts[0]);
    StepTo(0.45f);
    EXPECT_EQ(Count(), c.texts[0]);
    const int steps = static_cast<int>(c.texts.size()) - 1;
    for (int k = 1; k <= steps; ++k)
    {
        StepTo(0.55f + static_cast<float>(k - 1));
        EXPECT_EQ(Count(), c.texts[static_cast<std::size_t>(k)]) << "step " << k;
        StepTo(0.45f + static_cast<float>(k));
        EXPECT_EQ(Count(), c.texts[static_cast<std::size_t>(k)]) << "step " << k;
    }
    // The level is lost one second after the last step; with no step at all, when the count starts.
    EXPECT_EQ(Level().IngameState(), Ingame_Revive);
    EXPECT_EQ(gameOvers, 0);
    StepTo(0.55f + static_cast<float>(steps));
    EXPECT_EQ(Level().IngameState(), Ingame_GameOver);
    StepTo(1.0f + static_cast<float>(steps));
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(Shown(EndGameScreen()));
    EXPECT_FALSE(Shown(ReviveScreen()));
}

INSTANTIATE_TEST_SUITE_P(WaitTimes, ReviveCountdownTest,
                         ::testing::Values(CountdownCase{5.0f, {"5", "4", "3", "2", "1", "0"}},
                                           // the last second of a fractional wait shows 0, never -0.5
                                           CountdownCase{2.5f, {"2.5", "1.5", "0.5", "0"}}, CountdownCase{0.0f, {"0"}},
                                           CountdownCase{-1.0f, {"-1"}}));

TEST_F(ReviveViewTest, SliderDrainsOverTheWaitAndStaysFullWithoutOne)
{
    OfferRevive(5.0f);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    StepTo(0.45f);
    EXPECT_FLOAT_EQ(Fill(), 1.0f); // the drain starts with the count
    StepTo(3.0f);
    EXPECT_NEAR(Fill(), 0.5f, 0.02f);
    StepTo(5.6f);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(ReviveViewTest, NoWaitTimeLeavesTheSliderFull)
{
    OfferRevive(0.0f);
    StepTo(0.6f);
    EXPECT_EQ(Level().IngameState(), Ingame_GameOver);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(ReviveViewTest, ElementsGrowInOneAfterAnotherAndTheButtonPulses)
{
    OfferRevive();
    ReviveViewController& revive = ReviveScreen();
    StepTo(0.45f);
    EXPECT_GT(ScaleOf(revive.ReviveSliderViewTrans()), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(revive.CloseReviveViewBtnTrans()), 0.0f);
    StepTo(1.45f);
    EXPECT_NEAR(ScaleOf(revive.ReviveSliderViewTrans()), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ScaleOf(revive.CloseReviveViewBtnTrans()), 0.0f);
    StepTo(1.6f);
    EXPECT_GT(ScaleOf(revive.CloseReviveViewBtnTrans()), 0.0f);
    StepTo(2.1f);
    EXPECT_NEAR(ScaleOf(revive.CloseReviveViewBtnTrans()), 1.0f, 1e-4f);

    // Once its grow-in is over the revive button swings between 1 and 1.15, over and over.
    float low = 2.0f;
    float high = 0.0f;
    for (int i = 0; i < 90; ++i)
    {
        Step();
        const float s = ScaleOf(revive.ReviveBtnTrans());
        low = std::min(low, s);
        high = std::max(high, s);
    }
    EXPECT_NEAR(low, 1.0f, 0.02f);
    EXPECT_NEAR(high, 1.15f, 0.02f);
}

TEST_F(ReviveViewTest, ARevivedLevelIsNeverLostByTheCountdown)
{
    OfferRevive();
    StepTo(2.2f);
    Level().SetContinueGame(); // what a finished video does
    EXPECT_TRUE(Shown(*ViewManager::Instance()->IngameViewController()->PlayingViewControl()));
    EXPECT_FALSE(Shown(ReviveScreen()));
    // Hidden, the screen is back at its starting point for the next offer.
    ReviveViewController& revive = ReviveScreen();
    EXPECT_FLOAT_EQ(ScaleOf(revive.ReviveSliderViewTrans()), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(revive.ReviveBtnTrans()), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(revive.CloseReviveViewBtnTrans()), 0.0f);
    StepTo(8.0f);
    EXPECT_EQ(Level().IngameState(), Ingame_Playing);
    EXPECT_EQ(gameOvers, 0);
}

TEST_F(ReviveViewTest, ClosingLosesTheLevelAndStopsTheCount)
{
    OfferRevive();
    StepTo(2.4f);
    ASSERT_EQ(Count(), "3");
    Tap(ReviveScreen().GetGameObject(), "CloseButton");
    EXPECT_EQ(Level().IngameState(), Ingame_GameOver);
    EXPECT_EQ(audio.Count("button"), 1);
    // The screen stays up for the end screen's short wait; the step due meanwhile is not taken.
    StepTo(2.6f);
    EXPECT_EQ(Count(), "3");
    const float fill = Fill();
    StepTo(8.0f);
    EXPECT_FLOAT_EQ(Fill(), fill);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(Shown(EndGameScreen()));
}

TEST_F(ReviveViewTest, AVideoThatCannotStartLosesTheOffer)
{
    OfferRevive();
    StepTo(1.2f);
    Tap(ReviveScreen().GetGameObject(), "ReviveButton");
    EXPECT_EQ(audio.Count("button"), 1);
    EXPECT_EQ(Level().IngameState(), Ingame_Revive);
    // No network has a video: the show the button asked for ends at once as failed, and a
    // video that was not watched to its end loses the level.
    StepTo(1.6f);
    EXPECT_EQ(Level().IngameState(), Ingame_GameOver);
    EXPECT_EQ(gameOvers, 1);
    StepTo(5.55f);
    EXPECT_EQ(gameOvers, 1);
}

TEST(ReviveCountFormat, WholeSecondsHaveNoDecimals)
{
    EXPECT_EQ(ReviveViewController::FormatSeconds(5.0f), "5");
    EXPECT_EQ(ReviveViewController::FormatSeconds(4.5f), "4.5");
    EXPECT_EQ(ReviveViewController::FormatSeconds(0.0f), "0");
    EXPECT_EQ(ReviveViewController::FormatSeconds(3.3f - 3.0f), "0.3");
}

} // namespace
