#pragma once

#include "ads/BannerAdType.h"
#include "ads/InterstitialAdConfig.h"
#include "ads/RewardedAdType.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "gameplay/IngameState.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Lumora
{

class AdmobController;
class IngameManager;
class PlacementAdController;

// Decides when the game shows which advertisement and through which network, and turns a
// watched rewarded video into its reward. It requests the one banner of the run, counts level
// states for the interstitial rules, finds a network with a rewarded video ready and, a frame
// after a video closes, hands out what it was watched for: a revive, doubled coins or free coins.
// What a video is for is taken when it is asked for, not when it closes: the revive offer can
// run out in the moment before the video comes up, and the level lost by then must not turn the
// video into doubled coins. A video whose offer has ended pays nothing.
//
// A network reports the end of a video from its own thread; OnRewardedVideoClosed only stores
// the outcome and everything the game does about it happens in Update on the main thread.
class AdManager : public Engine::Behaviour
{
  public:
    struct Settings
    {
        BannerAdType bannerAdType = BannerAdType::NONE;
        float showingBannerAdDelay = 0.5f;
        std::vector<InterstitialAdConfig> listShowInterstitialAdConfig;
        float showingRewardedVideoAdDelay = 0.2f;
        std::vector<RewardedAdType> listRewardedAdType;
        std::int32_t minRewardedCoins = 100;
        std::int32_t maxRewardedCoins = 150;
        float rewardDelay = 0.2f;
    };

    void SetSettings(const Settings& settings);
    void SetControllers(AdmobController* admob, PlacementAdController* placement);

    // Whether some listed network has a rewarded video ready; remembers the first that has.
    bool IsRewardedVideoAdReady();
    // Shows a rewarded video from the network the last readiness check found.
    void ShowRewardedVideoAd();
    // Safe from any thread: the network's notification when a rewarded video closes.
    void OnRewardedVideoClosed(bool isFinishedVideo);

    // What the rewarded video under way was asked for.
    enum class RewardedVideoFor
    {
        Nothing,
        Revive,
        DoubleCoins,
        FreeCoins,
    };

    RewardedAdType ReadyAdType() const { return readyAdType; }
    RewardedVideoFor ShowingFor() const { return showingFor; }
    const std::vector<std::int32_t>& ListShowAdCount() const { return listShowAdCount; }

  protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void GameManager_GameStateChanged(IngameState state);
    void ShowInterstitialFor(const InterstitialAdConfig& rule);
    // The offer a video was asked for is still open: the same level still waits on its revive
    // offer or its end screen, or the title screen is still up.
    bool OfferStillOpen(RewardedVideoFor offer, const IngameManager* level) const;

    // The designer's fields: banner network and delay, interstitial rules, rewarded networks,
    // reward bounds and delay.
    Settings settings;
    AdmobController* admobController = nullptr;
    PlacementAdController* placementAdController = nullptr;

    std::vector<std::int32_t> listShowAdCount;
    RewardedAdType readyAdType = RewardedAdType::PLACEMENT;
    RewardedVideoFor showingFor = RewardedVideoFor::Nothing;
    // The level whose offer the video is for; empty once that level is gone.
    Engine::Ref<Engine::GameObject> showingForLevel;
    // Written by a network's thread, read by the frame: the outcome first, then the flag.
    std::atomic<bool> isCalledback{false};
    std::atomic<bool> isRewarded{false};
};

} // namespace Lumora
