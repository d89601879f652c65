/*
 * Drives the two simulated ad networks frame by frame and checks what they report. A test opens a
 * HouseAds with a chosen fill rate and load time, loads or shows ads, runs time forward in fixed
 * frames and compares the recorded event strings with the expected sequence. The recorder listens
 * to both networks at once and is called from a thread other than the test's, so its list is
 * guarded by a mutex. Open has to come before Run or Tap, because both use the HouseAds it
 * creates.
 */
#include "houseads/HouseAds.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "scenes/DesignerData.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Lumora;

using Engine::PrimaryAdNetwork;
using Engine::SecondaryAdNetwork;
using Kind = Engine::PrimaryAdNetwork::AdKind;

namespace
{

constexpr float Step = 1.0f / 60.0f;

// What a network told the game, and on which thread.
class Heard : public PrimaryAdNetwork::Listener, public SecondaryAdNetwork::Listener
{
  public:
    void OnAdLoaded(Kind kind, PrimaryAdNetwork::AdId) override { Note("loaded", kind); }
    void OnAdFailedToLoad(Kind kind, PrimaryAdNetwork::AdId) override { Note("failed", kind); }
    void OnAdOpened(Kind kind, PrimaryAdNetwork::AdId) override { Note("opened", kind); }
    void OnAdClosed(Kind kind, PrimaryAdNetwork::AdId) override { Note("closed", kind); }
    void OnAdRewarded() override { Note("rewarded", Kind::RewardedVideo); }

    void OnPlacementReady(const std::string& placement) override { Note("ready " + placement); }
    void OnPlacementStarted(const std::string& placement) override { Note("started " + placement); }
    void OnPlacementFinished(const std::string& placement, SecondaryAdNetwork::ShowResult result) override
    {
        // The result is used as an index, so the names must stay in the order of the ShowResult
        // values.
        const char* names[] = {"failed", "skipped", "finished"};
        Note("finished " + placement + " " + names[static_cast<int>(result)]);
    }
    void OnError(const std::string&) override { Note("error"); }

    // Forgets the events and the thread flag but keeps mainThread, so one recorder serves several
    // rounds of a test.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
        onMainThread = false;
    }

    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    // An empty list gives false, so the check can't pass just because nothing was reported. One
    // event on the main thread makes it false until Clear.
    bool AllOffTheMainThread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !events.empty() && !onMainThread;
    }

  private:
    void Note(const std::string& what, Kind kind)
    {
        // Indexed by the ad kind, so the order must match AdKind. The leading space separates the
        // event from the kind.
        const char* kinds[] = {" banner", " interstitial", " rewarded"};
        Note(what + kinds[static_cast<int>(kind)]);
    }
    void Note(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(what);
        // Once set, the flag stays set, so a call on the main thread is not hidden by later ones
        // from elsewhere.
        onMainThread = onMainThread || std::this_thread::get_id() == mainThread;
    }

    std::mutex mutex;
    std::vector<std::string> events;
    // Taken when the recorder is constructed, which happens with the fixture on the thread that
    // runs the test.
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = false;
};

// Both networks get the same load time and fill rate. The tests use 1 for loads that succeed, 0
// for loads that fail and 0.5 for a mix.
Lumora::DesignerData Data(float fillRate, float loadSeconds = 1.0f)
{
    Lumora::DesignerData data;
    data.houseAds.primaryNetwork = {loadSeconds, fillRate};
    data.houseAds.secondaryNetwork = {loadSeconds, fillRate};
    data.houseAds.interstitialCloseDelay = 2.0f;
    data.houseAds.rewardedVideoSeconds = 5.0f;
    return data;
}

class HouseAdsTest : public ::testing::Test
{
  protected:
    void Open(const Lumora::DesignerData& data, std::uint64_t seed = 1)
    {
        ads = std::make_unique<HouseAds>(data, seed, 540, 960);
        ads->Primary().SetListener(&heard);
        ads->Secondary().SetListener(&heard);
    }

    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so a quotient just below a whole number doesn't
        // lose one: 0.9 s gives 54 frames and 1.1 s gives 66.
        for (int frame = 0; frame < static_cast<int>(seconds / Step + 0.5f); ++frame)
        {
            ads->Step(Step);
        }
    }

    // A finger press and lift on the button, over two frames.
    void Tap(Engine::Button* button)
    {
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(button, nullptr);
        Engine::UiRect area;
        {
            // The rectangle is read with the stage's world current, and the scope ends before the
            // stage is stepped.
            Engine::World::CurrentScope use(&ads->Stage().GetWorld());
            area = button->GetGameObject().GetComponent<Engine::RectTransform>()->ScreenRect();
        }
        const float x = area.x + area.width * 0.5f;
        const float y = area.y + area.height * 0.5f;
        ads->Stage().Input().SetPointer(true, x, y);
        ads->Step(Step);
        ads->Stage().Input().SetPointer(false, x, y);
        ads->Step(Step);
    }

    // Declared before ads and so destroyed after it: members go in reverse order, and the networks
    // were given a pointer to this listener.
    Heard heard;
    std::unique_ptr<HouseAds> ads;
};

TEST_F(HouseAdsTest, ALoadAnswersAfterItsTimeFromTheNetworksOwnThread)
{
    struct Case
    {
        float fillRate;
        bool loaded;
        const char* heard;
    };
    for (const Case& c : {Case{1.0f, true, "loaded interstitial"}, Case{0.0f, false, "failed interstitial"}})
    {
        Open(Data(c.fillRate, 1.0f));
        PrimaryAdNetwork& network = ads->Primary();
        const PrimaryAdNetwork::AdId id = network.CreateInterstitial("ca-app-pub-1/2");
        network.LoadInterstitial(id);
        // 54 frames of a 60-frame load, so nothing may have been reported yet. The 12 frames
        // further down pass the one-second mark.
        Run(0.9f);
        EXPECT_FALSE(network.IsInterstitialLoaded(id));
        EXPECT_TRUE(heard.Events().empty());
        Run(0.2f);
        EXPECT_EQ(network.IsInterstitialLoaded(id), c.loaded);
        EXPECT_EQ(heard.Events(), std::vector<std::string>{c.heard});
        EXPECT_TRUE(heard.AllOffTheMainThread());
        // Destroyed before the list is cleared, so that whatever the networks report up to then is
        // dropped with it.
        ads.reset();
        heard.Clear();
    }
}

TEST_F(HouseAdsTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd)
{
    for (const bool watch : {true, false})
    {
        Open(Data(1.0f));
        PrimaryAdNetwork& network = ads->Primary();
        network.LoadRewardedVideo("ca-app-pub-1/3");
        Run(1.1f);
        ASSERT_TRUE(network.IsRewardedVideoLoaded());
        network.ShowRewardedVideo();
        EXPECT_FALSE(network.IsRewardedVideoLoaded()) << "a shown video is used up";
        ads->Step(Step);
        EXPECT_TRUE(ads->FullScreenUp());
        EXPECT_EQ(ads->Stage().CloseButton(), nullptr);
        if (watch)
        {
            // With the step above this makes 295 frames, short of the 300 that five seconds take;
            // the 12 more below go past the end.
            Run(4.9f);
            EXPECT_EQ(ads->Stage().CloseButton(), nullptr) << "no way out but skipping before the end";
            Run(0.2f);
            EXPECT_EQ(ads->Stage().SkipButton(), nullptr);
            Tap(ads->Stage().CloseButton());
        }
        else
        {
            Run(1.0f);
            // Esc skips, as the skip button does.
            EXPECT_TRUE(ads->Stage().Back());
            ads->Step(Step);
        }
        EXPECT_FALSE(ads->FullScreenUp());
        // The second word is the ad kind, hence the doubled "rewarded rewarded". The reward comes
        // before the close, and a skipped video differs only in lacking it.
        const std::vector<std::string> expected =
            watch
                ? std::vector<std::string>{"loaded rewarded", "opened rewarded", "rewarded rewarded", "closed rewarded"}
                : std::vector<std::string>{"loaded rewarded", "opened rewarded", "closed rewarded"};
        EXPECT_EQ(heard.Events(), expected);
        ads.reset();
        heard.Clear();
    }
}

TEST_F(HouseAdsTest, AnInterstitialOffersItsCloseButtonAfterAShortWait)
{
    Open(Data(1.0f));
    PrimaryAdNetwork& network = ads->Primary();
    const PrimaryAdNetwork::AdId id = network.CreateInterstitial("ca-app-pub-1/2");
    network.LoadInterstitial(id);
    Run(1.1f);
    network.ShowInterstitial(id);
    // 114 frames, just under the 120 of the two-second close delay; the later 0.2 s brings it to
    // 126.
    Run(1.9f);
    EXPECT_TRUE(ads->FullScreenUp());
    EXPECT_EQ(ads->Stage().CloseButton(), nullptr);
    EXPECT_EQ(ads->Stage().SkipButton(), nullptr);
    EXPECT_TRUE(ads->Stage().Back()) << "the key is the ad's while it is up";
    EXPECT_TRUE(ads->FullScreenUp()) << "but there is no way out yet";
    Run(0.2f);
    Tap(ads->Stage().CloseButton());
    EXPECT_FALSE(ads->FullScreenUp());
    EXPECT_EQ(heard.Events().back(), "closed interstitial");
    EXPECT_FALSE(ads->Stage().Back()) << "with no ad up the key goes to the game";
}

TEST_F(HouseAdsTest, TheSecondNetworkKeepsItsPlacementsFilledAndFailsAShowItCannotStart)
{
    Open(Data(1.0f));
    SecondaryAdNetwork& network = ads->Secondary();
    EXPECT_FALSE(network.IsReady("rewardedVideo")) << "nothing before the SDK is set up";
    // A show before Initialize is still answered: after the next step there is a finished event
    // with the failed result, and no started event.
    network.Show("rewardedVideo");
    ads->Step(Step);
    EXPECT_EQ(heard.Events(), std::vector<std::string>{"finished rewardedVideo failed"});

    network.Initialize("1234567", false);
    Run(1.1f);
    EXPECT_TRUE(network.IsReady("video"));
    EXPECT_TRUE(network.IsReady("rewardedVideo"));
    network.Show("rewardedVideo");
    ads->Step(Step);
    EXPECT_FALSE(network.IsReady("rewardedVideo"));
    Run(0.5f);
    Tap(ads->Stage().SkipButton());
    const std::vector<std::string> events = heard.Events();
    EXPECT_EQ(events.back(), "finished rewardedVideo skipped");
    // Nothing is requested here. The refill takes the one-second load time, which these 66 frames
    // cover.
    Run(1.1f);
    EXPECT_TRUE(network.IsReady("rewardedVideo")) << "filled again after the show";

    // The banner loads only when asked, and a banner placement is never a full-screen one.
    EXPECT_FALSE(network.IsBannerLoaded());
    network.LoadBanner("banner");
    Run(1.1f);
    EXPECT_TRUE(network.IsBannerLoaded());
    EXPECT_FALSE(network.IsReady("banner"));
    network.ShowBanner("banner");
    EXPECT_TRUE(ads->Stage().BannerShown());
}

TEST_F(HouseAdsTest, AFailedFillTriesAgainAndTheSameSeedFillsTheSameWay)
{
    // Returns one character per load, '1' when a video is loaded 0.6 s after the request, which is
    // past the 0.5 s load time. Equal strings mean equal fills in the same order.
    auto outcomes = [this](std::uint64_t seed)
    {
        Open(Data(0.5f, 0.5f), seed);
        PrimaryAdNetwork& network = ads->Primary();
        std::string filled;
        for (int load = 0; load < 24; ++load)
        {
            network.LoadRewardedVideo("ca-app-pub-1/3");
            Run(0.6f);
            filled += network.IsRewardedVideoLoaded() ? '1' : '0';
        }
        ads.reset();
        heard.Clear();
        return filled;
    };
    const std::string first = outcomes(3);
    EXPECT_EQ(first, outcomes(3));
    EXPECT_NE(first, outcomes(4));
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);

    // The second network retries its full-screen placements by itself.
    Open(Data(0.0f, 0.5f));
    ads->Secondary().Initialize("1234567", false);
    // Each try fails after 0.5 s and the next follows at once, so the failures fall near 0.5, 1.0
    // and 1.5 s. Stopping at 1.6 s leaves out a fourth.
    Run(1.6f);
    int errors = 0;
    for (const std::string& event : heard.Events())
    {
        errors += event == "error" ? 1 : 0;
    }
    EXPECT_EQ(errors, 6) << "two placements, three tries each";
}

} // namespace
