/*
 * Runs small behaviours in a real scene, stepping frames by hand, to check how scripted pointer
 * input, ad callbacks and the clock reach game code. BuildScene puts one probe in a scene and
 * hands it back; a test then alternates fixture calls with Step and reads what the probe wrote
 * down. Ad results cross from the other thread through atomics and become entries in the probe's
 * lists only in Update, so a check made before Step must find those lists unchanged.
 */
#include "tests/support/GameFixture.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "tests/support/OtherThread.h"

#include <atomic>
#include <vector>

using Engine::PrimaryAdNetwork;
using Engine::SecondaryAdNetwork;

namespace
{

// One frame's reading. Down and up hold for a single frame each; held is true from the press frame
// until the frame before the release.
struct PointerSample
{
    bool down;
    bool held;
    bool up;
    float x;
    float y;
};

// Writes down what a behaviour sees of the pointer in each Update.
class PointerProbe : public Engine::Behaviour
{
  public:
    std::vector<PointerSample> samples;

  protected:
    void Update() override
    {
        const Engine::Vector3 at = Engine::Input::MousePosition();
        samples.push_back({Engine::Input::GetMouseButtonDown(0), Engine::Input::GetMouseButton(0),
                           Engine::Input::GetMouseButtonUp(0), at.x, at.y});
    }
};

// Listens to both ad networks the way the game's controllers must: the SDK threads only store
// into atomics, and Update picks the result up on the main thread.
class AdProbe : public Engine::Behaviour, public PrimaryAdNetwork::Listener, public SecondaryAdNetwork::Listener
{
  public:
    std::atomic<bool> videoLoaded{false};
    std::atomic<bool> earned{false};
    std::atomic<bool> closed{false};
    // -1 means nothing is waiting, which works because Update takes zero and above as results.
    // There is room for one: a second result before the next Update replaces the first.
    std::atomic<int> placementResult{-1};
    // Main-thread results.
    std::vector<bool> handledVideos;
    std::vector<int> handledPlacements;

    void OnAdLoaded(PrimaryAdNetwork::AdKind kind, PrimaryAdNetwork::AdId) override
    {
        if (kind == PrimaryAdNetwork::AdKind::RewardedVideo)
        {
            videoLoaded = true;
        }
    }
    void OnAdRewarded() override { earned = true; }
    void OnAdClosed(PrimaryAdNetwork::AdKind kind, PrimaryAdNetwork::AdId) override
    {
        if (kind == PrimaryAdNetwork::AdKind::RewardedVideo)
        {
            closed = true;
        }
    }
    void OnPlacementFinished(const std::string& placementId, SecondaryAdNetwork::ShowResult result) override
    {
        if (placementId == "rewardedVideo")
        {
            placementResult = static_cast<int>(result);
        }
    }

  protected:
    void Start() override
    {
        auto& services = Engine::World::Current().Services();
        services.primaryAds->Initialize("app-id");
        // Set before the load is requested, so that its answer finds a listener.
        services.primaryAds->SetListener(this);
        services.primaryAds->LoadRewardedVideo("rewarded-unit");
        services.secondaryAds->Initialize("1234567", true);
        services.secondaryAds->SetListener(this);
    }
    void Update() override
    {
        // Exchange reads and clears in one step, so a close arriving from the SDK thread in
        // between cannot be lost.
        if (closed.exchange(false))
        {
            // The reward flag is looked at only once a close has been seen, giving one entry per
            // closed video. Clearing it here keeps a later video that is left early from
            // inheriting the reward.
            handledVideos.push_back(earned.exchange(false));
        }
        const int result = placementResult.exchange(-1);
        if (result >= 0)
        {
            handledPlacements.push_back(result);
        }
    }
    void OnDestroy() override
    {
        auto& services = Engine::World::Current().Services();
        // The networks were given a plain pointer to this behaviour, so it is withdrawn before the
        // memory goes.
        services.primaryAds->SetListener(nullptr);
        services.secondaryAds->SetListener(nullptr);
    }
};

class GameFixtureTest : public GameFixture
{
  protected:
    // Returns a probe owned by the world. The scene's builder writes through a reference to the
    // local variable, so "Probe" may be loaded only during this call, and LoadScene has to run the
    // builder before it returns.
    template <class T> T* BuildScene()
    {
        T* probe = nullptr;
        world.RegisterScene("Probe",
                            [&probe](Engine::World& w) { probe = w.CreateGameObject("probe")->AddComponent<T>(); });
        LoadScene("Probe");
        return probe;
    }
};

} // namespace

TEST_F(GameFixtureTest, PointerIsPressedInOneFrameAndHeldUntilReleased)
{
    PointerProbe* probe = BuildScene<PointerProbe>();
    Step();
    PressPointer(100.0f, 200.0f);
    Step();
    Step();
    MovePointer(150.0f, 250.0f);
    Step();
    ReleasePointer();
    Step();
    Step();

    // Stops the test on a mismatch, since the indexing below relies on six entries. Six Step calls
    // give six samples, so loading the scene adds no Update of its own.
    ASSERT_EQ(probe->samples.size(), 6u);
    // One row per Step: idle, pressed, held, moved while held, released, idle again.
    const bool expected[6][3] = {
        // down, held, up
        {false, false, false}, {true, true, false},  {false, true, false},
        {false, true, false},  {false, false, true}, {false, false, false},
    };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(probe->samples[i].down, expected[i][0]) << "frame " << i;
        EXPECT_EQ(probe->samples[i].held, expected[i][1]) << "frame " << i;
        EXPECT_EQ(probe->samples[i].up, expected[i][2]) << "frame " << i;
    }
    EXPECT_EQ(probe->samples[1].x, 100.0f);
    EXPECT_EQ(probe->samples[1].y, 200.0f);
    EXPECT_EQ(probe->samples[3].x, 150.0f);
    EXPECT_EQ(probe->samples[4].y, 250.0f) << "releasing keeps the last position";
}

TEST_F(GameFixtureTest, AdNotificationsFromAnotherThreadAreHandledInTheNextFrame)
{
    AdProbe* probe = BuildScene<AdProbe>();
    // Start runs in this frame and sets up both networks; the checks below depend on it.
    Step();
    EXPECT_TRUE(primaryAds.IsInitialized());
    EXPECT_EQ(secondaryAds.GameId(), "1234567");
    EXPECT_FALSE(primaryAds.IsRewardedVideoLoaded()) << "a load takes until the SDK answers";

    RunOnOtherThread([&] { primaryAds.FinishLoads(); });
    // Set by the callback itself rather than by Update, so it can be read without a Step.
    EXPECT_TRUE(probe->videoLoaded);
    ASSERT_TRUE(primaryAds.IsRewardedVideoLoaded());

    primaryAds.ShowRewardedVideo();
    EXPECT_FALSE(primaryAds.IsRewardedVideoLoaded()) << "showing uses the video up";
    RunOnOtherThread([&] { primaryAds.EndRewardedVideo(true); });
    EXPECT_TRUE(probe->handledVideos.empty()) << "nothing happens outside the frame";
    Step();
    EXPECT_EQ(probe->handledVideos, std::vector<bool>{true});

    // A video left early closes without the reward.
    primaryAds.LoadRewardedVideo("rewarded-unit");
    primaryAds.FinishLoads();
    primaryAds.ShowRewardedVideo();
    RunOnOtherThread([&] { primaryAds.EndRewardedVideo(false); });
    Step();
    EXPECT_EQ(probe->handledVideos, (std::vector<bool>{true, false}));

    secondaryAds.SetReady("rewardedVideo", true);
    secondaryAds.Show("rewardedVideo");
    RunOnOtherThread([&] { secondaryAds.FinishShow(SecondaryAdNetwork::ShowResult::Skipped); });
    // The probe ignores this placement. Without its check of the id, this later result would
    // replace the Skipped one still waiting for Update.
    RunOnOtherThread([&] { secondaryAds.SendFinished("video", SecondaryAdNetwork::ShowResult::Finished); });
    Step();
    EXPECT_EQ(probe->handledPlacements, std::vector<int>{static_cast<int>(SecondaryAdNetwork::ShowResult::Skipped)});

    // OnDestroy runs inside this call, so both listeners are gone without another Step.
    world.DestroyImmediate(&probe->GetGameObject());
    EXPECT_FALSE(primaryAds.HasListener());
    EXPECT_FALSE(secondaryAds.HasListener());
}

TEST_F(GameFixtureTest, FakeNetworksFillAsScripted)
{
    primaryAds.SetFills(PrimaryAdNetwork::AdKind::Interstitial, false);
    const PrimaryAdNetwork::AdId first = primaryAds.CreateInterstitial("interstitial-unit");
    primaryAds.LoadInterstitial(first);
    // A load that finds no ad still counts as finished: one is answered, yet none is loaded.
    EXPECT_EQ(primaryAds.FinishLoads(), 1);
    EXPECT_FALSE(primaryAds.IsInterstitialLoaded(first));

    primaryAds.SetFills(PrimaryAdNetwork::AdKind::Interstitial, true);
    primaryAds.DestroyInterstitial(first);
    const PrimaryAdNetwork::AdId second = primaryAds.CreateInterstitial("interstitial-unit");
    primaryAds.LoadInterstitial(second);
    primaryAds.FinishLoads();
    EXPECT_FALSE(primaryAds.IsInterstitialLoaded(first)) << "a destroyed ad never loads";
    EXPECT_TRUE(primaryAds.IsInterstitialLoaded(second));
    // Counts creations, not living ads, so the destroyed first one is included.
    EXPECT_EQ(primaryAds.CreatedCount(PrimaryAdNetwork::AdKind::Interstitial), 2);

    // Nothing marked this placement ready, but the attempt is recorded all the same.
    secondaryAds.Show("video");
    EXPECT_EQ(secondaryAds.ShowCalls(), std::vector<std::string>{"video"});
    secondaryAds.SetBannerFills(false);
    secondaryAds.LoadBanner("banner");
    EXPECT_FALSE(secondaryAds.IsBannerLoaded());
}

TEST_F(GameFixtureTest, StepsAtTheFixedStepAndTheClockMovesOnlyWhenTold)
{
    StepSeconds(1.0f);
    // One second at 1/60 per frame is 60 frames. The step has no exact binary form, so the summed
    // time below is compared with a tolerance.
    EXPECT_EQ(world.GetTime().FrameCount(), 60u);
    EXPECT_NEAR(world.GetTime().RealTime(), 1.0, 1e-6);

    SetClock({2024, 12, 31, 23, 59, 30});
    // 30 seconds reach midnight and 15 remain, so all six fields change.
    clock.AdvanceSeconds(45);
    const Engine::LocalDateTime expected{2025, 1, 1, 0, 0, 15};
    EXPECT_EQ(clock.Now(), expected);
    EXPECT_EQ(world.Services().clock, &clock);
    EXPECT_FALSE(world.Settings().HasKey("TOTALCOINS"));
    EXPECT_TRUE(world.Settings().Path().empty()) << "settings stay in memory";
}
