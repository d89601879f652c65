/*
 * Checks how the ad component loads, shows and reloads interstitials and rewarded videos. The
 * tests drive the ad network by hand through primaryAds: they finish loads and close ads there,
 * step the game's frames, then compare load counts, show counts and the level's state. Ads are
 * closed from another thread, and their effect on the game is checked after a further step.
 */
#include "ads/AdmobController.h"

#include "engine/GameObject.h"
#include "tests/ads/AdLevelFixture.h"
#include "tests/support/OtherThread.h"

using namespace Lumora;
using Engine::PrimaryAdNetwork;
using Kind = Engine::PrimaryAdNetwork::AdKind;

namespace
{

class AdmobControllerTest : public AdLevelFixture
{
  protected:
    void StartWithAdmob()
    {
        AdManager::Settings ads;
        ads.listRewardedAdType = {RewardedAdType::ADMOB};
        Start(ads);
    }

    AdmobController& Admob() const
    {
        return *Services().AdManager()->GetGameObject().GetComponentInChildren<AdmobController>();
    }
};

TEST_F(AdmobControllerTest, TheSdkIsSetUpWithTheApplicationIdAndHeardFromTheStart)
{
    StartWithAdmob();
    EXPECT_TRUE(primaryAds.IsInitialized());
    EXPECT_EQ(primaryAds.AppId(), "ca-app-pub-1~2");
    EXPECT_TRUE(primaryAds.HasListener());
    EXPECT_EQ(primaryAds.LoadCount(Kind::RewardedVideo), 1) << "the video loads ahead from the first frame";
}

// The readiness check is not a plain query: while it answers false, each call drops the pending ad
// and requests another, so the id must be read again after it.
TEST_F(AdmobControllerTest, AReadinessCheckThatAnswersFalseReplacesThePendingInterstitial)
{
    StartWithAdmob();
    EXPECT_FALSE(Admob().IsInterstitialReady());
    const PrimaryAdNetwork::AdId first = Admob().Interstitial();
    ASSERT_NE(first, PrimaryAdNetwork::NoAd);
    EXPECT_TRUE(primaryAds.GetAd(first).loading);
    EXPECT_FALSE(Admob().IsInterstitialReady());
    const PrimaryAdNetwork::AdId second = Admob().Interstitial();
    EXPECT_NE(second, first);
    EXPECT_TRUE(primaryAds.GetAd(first).destroyed) << "the pending one is destroyed first";
    EXPECT_EQ(primaryAds.GetAd(second).adUnitId, "ca-app-pub-1/3");

    primaryAds.FinishLoads();
    EXPECT_TRUE(Admob().IsInterstitialReady());
    EXPECT_EQ(Admob().Interstitial(), second);

    // Shown and closed: the next one starts loading while the game goes on.
    Admob().ShowInterstitial(0.0f);
    // Even with a delay of zero the show is only expected after frames have run, so the count is
    // read after stepping.
    Step(2);
    ASSERT_EQ(primaryAds.ShowCount(Kind::Interstitial), 1);
    RunOnOtherThread([&] { primaryAds.CloseInterstitial(); });
    Step();
    EXPECT_NE(Admob().Interstitial(), second);
    EXPECT_TRUE(primaryAds.GetAd(Admob().Interstitial()).loading);
}

TEST_F(AdmobControllerTest, AClosedVideoReportsWhetherItEarnedItsRewardAndTheNextOneLoads)
{
    // The show count carries over from the first pass to the second, which is why 1 is expected
    // for the skipped video and 2 for the watched one.
    for (const bool watched : {false, true})
    {
        StartWithAdmob();
        primaryAds.FinishLoads();
        ASSERT_TRUE(Admob().IsRewardedVideoReady());
        Manager().HandlePlayerDied();
        ASSERT_EQ(Manager().IngameState(), Ingame_Revive);
        const int loads = primaryAds.LoadCount(Kind::RewardedVideo);
        // Asked for through the ad service, which pays a video only for the offer it was shown for.
        Ads().ShowRewardedVideoAd();
        StepSeconds(0.3f);
        ASSERT_EQ(primaryAds.ShowCount(Kind::RewardedVideo), watched ? 2 : 1);
        RunOnOtherThread([&] { primaryAds.EndRewardedVideo(watched); });
        EXPECT_FALSE(Admob().IsCompletedRewardedVideo()) << "cleared as the close is reported";
        // The completed flag is already false here, yet this step still has to tell revive from
        // game over.
        Step();
        EXPECT_EQ(Manager().IngameState(), watched ? Ingame_Playing : Ingame_GameOver);
        EXPECT_EQ(primaryAds.LoadCount(Kind::RewardedVideo), loads + 1);
    }
}

TEST_F(AdmobControllerTest, ShowingAVideoThatIsNotLoadedShowsAndReportsNothingAndLoadsAgain)
{
    StartWithAdmob();
    Manager().HandlePlayerDied();
    ASSERT_EQ(Manager().IngameState(), Ingame_GameOver) << "no video ready, no revive offer";
    const int loads = primaryAds.LoadCount(Kind::RewardedVideo);
    // Back in play, so a wrongly reported video would show as a changed state at the end.
    Manager().PlayingGame();
    Admob().ShowRewardedVideo(0.2f);
    // Longer than the 0.2 s delay passed above, so the show attempt has come due.
    StepSeconds(0.3f);
    EXPECT_EQ(primaryAds.ShowCount(Kind::RewardedVideo), 0);
    EXPECT_EQ(primaryAds.LoadCount(Kind::RewardedVideo), loads + 1);
    EXPECT_EQ(Manager().IngameState(), Ingame_Playing);
}

} // namespace
