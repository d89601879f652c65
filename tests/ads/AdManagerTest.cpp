/*
 * Checks when ads come up, from which network, and what a watched video pays. A test fills in the
 * ad settings, calls Start to build a level and run its first frame, then drives the game state or
 * the ad manager while it scripts two fake networks, `primaryAds` and `secondaryAds`. Outcomes are
 * read back from the networks' show and load counts, the game state and the coins. Ads come up and
 * rewards are paid only after time has been stepped, so the seconds stepped between an action and
 * its check are part of each test.
 */
#include "ads/AdManager.h"

#include "ads/AdmobController.h"
#include "engine/StoredSettings.h"
#include "engine/World.h"
#include "gameplay/IngameManager.h"
#include "scenes/GameContent.h"
#include "scenes/ServicesBuilder.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "tests/ads/AdLevelFixture.h"
#include "tests/support/OtherThread.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Lumora;
using Engine::PrimaryAdNetwork;
using Engine::SecondaryAdNetwork;
using Kind = Engine::PrimaryAdNetwork::AdKind;

namespace
{

// The order of `networks` is the order in which the rule tries them: the first one that is ready
// shows its ad.
InterstitialAdConfig Rule(IngameState state, int count, std::vector<InterstitialAdType> networks)
{
    InterstitialAdConfig rule;
    rule.GameStateForShowingAd = state;
    rule.GameStateCountForShowingAd = count;
    // Shorter than the 0.3 s that GameOverAgain steps, so an ad that is due has come up before the
    // test counts the shows.
    rule.ShowAdDelay = 0.2f;
    rule.ListInterstitialAdType = std::move(networks);
    return rule;
}

// Adds nothing to the fixture; it gives the plain tests their suite name and the parametrised
// suites below a common base.
class AdManagerTest : public AdLevelFixture
{
};

// One run of the counting test; `ready` also sets how many game overs are played.
struct CountCase
{
    // How many game overs make the rule due; 0 acts like 1, so each game over is due.
    int count;
    // Whether the placement is ready at each game over, and which game overs show an ad.
    std::vector<bool> ready;
    // Numbers of the game overs, counted from 1, not indexes into `ready`.
    std::vector<int> shown;
};

class InterstitialCountTest : public AdManagerTest, public ::testing::WithParamInterface<CountCase>
{
};

// Plays one game over per entry of `ready` and notes which ones raised the show count. The levels
// are swapped on the way, so a count kept by the level instead of the service would give other
// numbers.
TEST_P(InterstitialCountTest, TheRuleCountsItsStateAcrossLevelsAndStartsOverWhenDue)
{
    const CountCase& c = GetParam();
    AdManager::Settings ads;
    ads.listShowInterstitialAdConfig = {Rule(Ingame_GameOver, c.count, {InterstitialAdType::PLACEMENT})};
    Start(ads);
    std::vector<int> shown;
    for (std::size_t i = 0; i < c.ready.size(); ++i)
    {
        secondaryAds.SetReady("video", c.ready[i]);
        // The network's calls add up over the whole test, so only a rise during this game over
        // means a new ad.
        const int before = SecondaryShows("video");
        GameOverAgain();
        if (SecondaryShows("video") > before)
        {
            shown.push_back(static_cast<int>(i) + 1);
            // Ends the ad that is up, so the next game over does not begin with one still showing.
            secondaryAds.FinishShow(SecondaryAdNetwork::ShowResult::Finished);
        }
        // Every other game over in a fresh level: the count lives with the service.
        if (i % 2 == 1)
        {
            // Comes after game overs 2, 4 and 6. With a count of 3 the first due game over is thus
            // the first one of the second level, and it shows only if the two before it were
            // remembered.
            StartLevel(Data(ads));
            Step();
        }
    }
    EXPECT_EQ(shown, c.shown);
}

// The index keeps the names apart, which the test library requires: two cases have a count of 3
// and become "Every3Case1" and "Every3Case2".
std::string CountName(const ::testing::TestParamInfo<CountCase>& info)
{
    return "Every" + std::to_string(info.param.count) + "Case" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, InterstitialCountTest,
    ::testing::Values(CountCase{1, {true, true, true}, {1, 2, 3}},
                      CountCase{3, {true, true, true, true, true, true, true}, {3, 6}},
                      // The due one finds nothing ready: it is lost, and the next is due a full count later.
                      CountCase{3, {true, true, false, true, true, true}, {6}}, CountCase{0, {true, true}, {1, 2}}),
    CountName);

TEST_F(AdManagerTest, TwoRulesOnOneStateBothShowAndTheWalkTakesTheFirstReadyNetwork)
{
    // Must come before Start, whose first frame already requests the interstitials.
    primaryAds.SetInstantLoads(true);
    AdManager::Settings ads;
    ads.listShowInterstitialAdConfig = {
        Rule(Ingame_GameOver, 1, {InterstitialAdType::PLACEMENT, InterstitialAdType::ADMOB}),
        Rule(Ingame_GameOver, 2, {InterstitialAdType::ADMOB}),
    };
    Start(ads);
    // The first frame requested one interstitial per ADMOB entry of the rules.
    EXPECT_EQ(primaryAds.CreatedCount(Kind::Interstitial), 2);

    // From here both networks have an ad, so the first rule's choice rests on its list order
    // alone. The second rule has counted one of its two game overs and stays quiet.
    secondaryAds.SetReady("video", true);
    GameOverAgain();
    EXPECT_EQ(SecondaryShows("video"), 1);
    EXPECT_EQ(primaryAds.ShowCount(Kind::Interstitial), 0);
    secondaryAds.FinishShow(SecondaryAdNetwork::ShowResult::Finished);

    // The second game over is due for both rules: the first falls through to the primary
    // network, whose one interstitial is then used up, and the second asks again.
    secondaryAds.SetReady("video", false);
    GameOverAgain();
    EXPECT_EQ(primaryAds.ShowCount(Kind::Interstitial), 1);
}

// How the video ended, and the state the level must be in one frame later.
struct ReviveCase
{
    SecondaryAdNetwork::ShowResult result;
    IngameState after;
};

class ReviveVideoTest : public AdManagerTest, public ::testing::WithParamInterface<ReviveCase>
{
};

// Leaves the second network as the only one with a video, lets the player die into the revive
// offer, and ends the video with each result in turn. Only Finished puts the level back into play;
// the other two end it.
TEST_P(ReviveVideoTest, TheRevivePaysOnlyForAVideoWatchedToTheEnd)
{
    const ReviveCase& c = GetParam();
    AdManager::Settings ads;
    ads.listRewardedAdType = {RewardedAdType::ADMOB, RewardedAdType::PLACEMENT};
    Start(ads);
    // Set before FinishLoads, so the load still pending comes back without a video and the walk
    // passes over ADMOB, though it is first in the list.
    primaryAds.SetFills(Kind::RewardedVideo, false);
    primaryAds.FinishLoads();
    secondaryAds.SetReady("rewardedVideo", true);
    Manager().HandlePlayerDied();
    ASSERT_EQ(Manager().IngameState(), Ingame_Revive);
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::PLACEMENT);

    Ads().ShowRewardedVideoAd();
    StepSeconds(0.3f);
    ASSERT_EQ(SecondaryShows("rewardedVideo"), 1);
    // The result arrives on another thread, as from a real ad SDK. The state must not change
    // there, only in the game's own next frame.
    RunOnOtherThread([&] { secondaryAds.FinishShow(c.result); });
    EXPECT_EQ(Manager().IngameState(), Ingame_Revive) << "the answer waits for the next frame";
    Step();
    EXPECT_EQ(Manager().IngameState(), c.after);
}

std::string ResultName(const ::testing::TestParamInfo<ReviveCase>& info)
{
    // Indexed by the enum's numeric value, so the order here must match the order of ShowResult.
    const char* names[] = {"Failed", "Skipped", "Finished"};
    return names[static_cast<int>(info.param.result)];
}

INSTANTIATE_TEST_SUITE_P(Results, ReviveVideoTest,
                         ::testing::Values(ReviveCase{SecondaryAdNetwork::ShowResult::Finished, Ingame_Playing},
                                           ReviveCase{SecondaryAdNetwork::ShowResult::Skipped, Ingame_GameOver},
                                           ReviveCase{SecondaryAdNetwork::ShowResult::Failed, Ingame_GameOver}),
                         ResultName);

// REVIVE tapped, then the offer runs out (its count, or its close button) in the moment before
// the video comes up: the video was asked for a revive, so it pays nothing on the level now lost,
// least of all the end screen's double coins. The same on both networks.
class EndedReviveOfferTest : public AdManagerTest, public ::testing::WithParamInterface<RewardedAdType>
{
  protected:
    // The network of this run says, from its own thread, that the video was watched to the end.
    void WatchVideoToTheEnd()
    {
        RunOnOtherThread(
            [&]
            {
                if (GetParam() == RewardedAdType::ADMOB)
                {
                    primaryAds.EndRewardedVideo(true);
                }
                else
                {
                    secondaryAds.FinishShow(SecondaryAdNetwork::ShowResult::Finished);
                }
            });
    }
};

// Asks for a video during the revive offer, ends the level before the video is up, then has it
// watched to the end. The 17 coins must stay 17; a second video, asked for on the end screen, must
// make them 34. This shows that the purpose is fixed when the video is asked for, not when it
// ends.
TEST_P(EndedReviveOfferTest, AVideoAskedForARevivePaysNothingOnceTheOfferHasEnded)
{
    AdManager::Settings ads;
    ads.listRewardedAdType = {GetParam()};
    Start(ads);
    primaryAds.FinishLoads();
    // Both networks get a video in either run; the one-entry list above decides which is used.
    secondaryAds.SetReady("rewardedVideo", true);
    Coins().AddCollectedCoins(17);
    Manager().HandlePlayerDied();
    ASSERT_EQ(Manager().IngameState(), Ingame_Revive);

    Ads().ShowRewardedVideoAd();
    EXPECT_EQ(Ads().ShowingFor(), AdManager::RewardedVideoFor::Revive);
    // Falls between the request and the show, as no time has been stepped since
    // ShowRewardedVideoAd.
    Manager().GameOver();
    StepSeconds(0.3f);
    const bool primary = GetParam() == RewardedAdType::ADMOB;
    ASSERT_EQ(primary ? primaryAds.ShowCount(Kind::RewardedVideo) : SecondaryShows("rewardedVideo"), 1);
    WatchVideoToTheEnd();
    // Longer than the reward delay, so a wrongly paid reward would have landed before the coins
    // are checked.
    StepSeconds(1.0f);
    EXPECT_EQ(Coins().CollectedCoins(), 17) << "no doubled coins for a revive video";
    EXPECT_EQ(Manager().IngameState(), Ingame_GameOver);
    EXPECT_EQ(Ads().ShowingFor(), AdManager::RewardedVideoFor::Nothing);

    // The end screen's own double-coins video, asked for now, still doubles.
    secondaryAds.SetReady("rewardedVideo", true);
    // The first video is used up, so the next load has to be completed before the primary network
    // is ready again.
    primaryAds.FinishLoads();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    Ads().ShowRewardedVideoAd();
    EXPECT_EQ(Ads().ShowingFor(), AdManager::RewardedVideoFor::DoubleCoins);
    StepSeconds(0.3f);
    WatchVideoToTheEnd();
    StepSeconds(1.0f);
    EXPECT_EQ(Coins().CollectedCoins(), 34);
}

std::string NetworkName(const ::testing::TestParamInfo<RewardedAdType>& network)
{
    return network.param == RewardedAdType::ADMOB ? "Primary" : "Secondary";
}

INSTANTIATE_TEST_SUITE_P(Networks, EndedReviveOfferTest,
                         ::testing::Values(RewardedAdType::ADMOB, RewardedAdType::PLACEMENT), NetworkName);

TEST_F(AdManagerTest, AWatchedVideoAtTheEndOfALevelDoublesTheCollectedCoins)
{
    AdManager::Settings ads;
    ads.listRewardedAdType = {RewardedAdType::ADMOB};
    Start(ads);
    primaryAds.FinishLoads();
    Coins().AddCollectedCoins(17);
    Manager().CompletedLevel();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::ADMOB);
    Ads().ShowRewardedVideoAd();
    StepSeconds(0.3f);
    ASSERT_EQ(primaryAds.ShowCount(Kind::RewardedVideo), 1);
    RunOnOtherThread([&] { primaryAds.EndRewardedVideo(true); });
    StepSeconds(1.0f);
    EXPECT_EQ(Coins().CollectedCoins(), 34) << "the claim then takes the doubled count";
}

// The first network in the list is never made ready, so ADMOB wins the walk. Its one video is then
// used up and no further load is finished, which leaves nothing ready while ReadyAdType still
// gives the earlier answer.
TEST_F(AdManagerTest, WithoutAReadyNetworkNothingIsReadyAndTheLastWinnerIsKept)
{
    AdManager::Settings ads;
    ads.listRewardedAdType = {RewardedAdType::PLACEMENT, RewardedAdType::ADMOB};
    Start(ads);
    primaryAds.FinishLoads();
    ASSERT_TRUE(Ads().IsRewardedVideoAdReady());
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::ADMOB);
    primaryAds.EndRewardedVideo(false); // nothing on screen: no effect
    // Shown on the network directly, not through the ad manager, just to use up the loaded video.
    primaryAds.ShowRewardedVideo();
    primaryAds.EndRewardedVideo(false);
    Step(2);
    EXPECT_FALSE(Ads().IsRewardedVideoAdReady());
    EXPECT_EQ(Ads().ReadyAdType(), RewardedAdType::ADMOB);
}

class BannerChoiceTest : public AdManagerTest, public ::testing::WithParamInterface<BannerAdType>
{
};

// Runs once per banner setting, NONE included, and checks both networks each time, so a request to
// the network not chosen also fails the test.
TEST_P(BannerChoiceTest, TheBannerIsRequestedOnceFromTheChosenNetworkOnly)
{
    const BannerAdType banner = GetParam();
    primaryAds.SetInstantLoads(true);
    AdManager::Settings ads;
    ads.bannerAdType = banner;
    ads.showingBannerAdDelay = 0.5f;
    Start(ads);
    StepSeconds(0.4f);
    EXPECT_EQ(primaryAds.CreatedCount(Kind::Banner), 0);
    // Brings the time to about 6.4 s. That is past the 0.5 s delay, and also past 5.5 s, when the
    // second network's first request is made, five seconds after the delay.
    StepSeconds(6.0f);
    EXPECT_EQ(primaryAds.CreatedCount(Kind::Banner), banner == BannerAdType::ADMOB ? 1 : 0);
    EXPECT_EQ(primaryAds.IsBannerVisible(), banner == BannerAdType::ADMOB);
    if (banner == BannerAdType::ADMOB)
    {
        const PrimaryAdNetwork::AdId id = primaryAds.LastCreated(Kind::Banner);
        EXPECT_EQ(primaryAds.GetAd(id).size, PrimaryAdNetwork::BannerSize::FullWidth);
        EXPECT_EQ(primaryAds.GetAd(id).position, PrimaryAdNetwork::BannerPosition::Bottom);
        EXPECT_EQ(primaryAds.GetAd(id).adUnitId, "ca-app-pub-1/5");
    }
    EXPECT_EQ(secondaryAds.BannerLoadCount(), banner == BannerAdType::PLACEMENT ? 1 : 0);
    EXPECT_EQ(secondaryAds.IsBannerVisible(), banner == BannerAdType::PLACEMENT);
}

std::string BannerName(const ::testing::TestParamInfo<BannerAdType>& info)
{
    // Indexed by the enum's numeric value, so the order must match BannerAdType, and a new value
    // needs a name here before it is added to the suite.
    const char* names[] = {"None", "Admob", "Placement"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Networks, BannerChoiceTest,
                         ::testing::Values(BannerAdType::NONE, BannerAdType::ADMOB, BannerAdType::PLACEMENT),
                         BannerName);

// With a delay of 0.5 s the requests fall at about 5.5, 10.5, 15.5 and 20.5 s. The steps stop at
// 5.4 s (none yet), 5.6 s (one), 15.6 s (three) and 20.7 s, where the fourth is filled and the
// banner shows.
TEST_F(AdManagerTest, TheSecondNetworksBannerAsksForALoadEveryFiveSecondsUntilOneFills)
{
    secondaryAds.SetBannerFills(false);
    AdManager::Settings ads;
    ads.bannerAdType = BannerAdType::PLACEMENT;
    ads.showingBannerAdDelay = 0.5f;
    Start(ads);
    StepSeconds(0.5f + 4.9f);
    EXPECT_EQ(secondaryAds.BannerLoadCount(), 0) << "the first request comes 5 s after the delay";
    StepSeconds(0.2f);
    EXPECT_EQ(secondaryAds.BannerLoadCount(), 1);
    StepSeconds(10.0f);
    EXPECT_EQ(secondaryAds.BannerLoadCount(), 3);
    EXPECT_FALSE(secondaryAds.IsBannerVisible());
    secondaryAds.SetBannerFills(true);
    StepSeconds(5.1f);
    EXPECT_TRUE(secondaryAds.IsBannerVisible());
    EXPECT_EQ(secondaryAds.BannerPlacement(), "banner");
    const int loads = secondaryAds.BannerLoadCount();
    StepSeconds(10.0f);
    EXPECT_EQ(secondaryAds.BannerLoadCount(), loads) << "the routine ends once the banner shows";
}

// The title screen's free coins: a scene "Home" with the services alone.
class HomeRewardTest : public AdManagerTest
{
  protected:
    // Takes the place of Start in these tests: no level is built, so a video can only be meant for
    // free coins.
    void StartHome(const AdManager::Settings& ads)
    {
        auto content = std::make_shared<const GameContent>(std::make_shared<const DesignerData>(Data(ads)));
        // The lambda holds its own share of the content, which therefore outlives this function
        // for as long as the scene is registered.
        world.RegisterScene("Home", [content](Engine::World& w) { ServicesBuilder::Build(w, *content); });
        LoadScene("Home");
        Step();
    }
};

// The range allows ten amounts: 100, 105 and so on up to 145. Sixty draws that give fewer than
// five different ones would mean the amount is hardly random.
TEST_F(HomeRewardTest, FreeCoinsAreAWholeMultipleOfFiveFromTheDesignersRange)
{
    StartHome(AdManager::Settings{});
    CoinManager& coins = *ServicesManager::Instance()->CoinManager();
    std::set<int> seen;
    for (int video = 0; video < 60; ++video)
    {
        const int before = coins.TotalCoins();
        ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
        // The test reports the end of the video itself, in the network's place, so no network
        // needs to have one ready.
        ServicesManager::Instance()->AdManager()->OnRewardedVideoClosed(true);
        StepSeconds(1.0f);
        const int amount = coins.TotalCoins() - before;
        EXPECT_EQ(amount % 5, 0) << amount;
        EXPECT_GE(amount, 100);
        EXPECT_LE(amount, 145);
        seen.insert(amount);
    }
    EXPECT_GE(seen.size(), 5u) << "the amount is drawn, not fixed";

    // A video left early on the title screen gives nothing.
    const int before = coins.TotalCoins();
    // The network holds its listener, as an SDK does; the game's managers belong to the game's
    // thread.
    AdManager* listener = ServicesManager::Instance()->AdManager();
    listener->ShowRewardedVideoAd();
    RunOnOtherThread([listener] { listener->OnRewardedVideoClosed(false); });
    StepSeconds(1.0f);
    EXPECT_EQ(coins.TotalCoins(), before);
}

// The total is raised and saved in the frame that handles the video's end, while the number on
// screen follows later. Coins are thus not lost if the game is closed during the reward delay.
TEST_F(HomeRewardTest, FreeCoinsAreInTheFileInTheFrameTheVideoEnds)
{
    const std::string path = dataFolder.File("settings.json");
    // Opened before the scene is built, so the services start out on this file.
    world.Settings().Open(path);
    StartHome(AdManager::Settings{});
    CoinManager& coins = *ServicesManager::Instance()->CoinManager();
    const int before = coins.TotalCoins();
    ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
    ServicesManager::Instance()->AdManager()->OnRewardedVideoClosed(true);
    Step();
    // Writing goes on apart from the frame, so the file is read only once the pending writes are
    // through.
    world.Settings().WaitForWrites();
    Engine::StoredSettings file;
    file.Open(path, Engine::StoredSettings::Access::ReadOnly);
    // The fallback of -1 makes a missing key fail the checks below instead of passing for a total.
    const int onDisk = file.GetInt("TOTALCOINS", -1);
    EXPECT_GE(onDisk - before, 100);
    EXPECT_EQ(onDisk, coins.TotalCoins());
    EXPECT_EQ(coins.ShownTotalCoins(), before) << "the count waits for the reward delay";
}

} // namespace
