#pragma once

#include "engine/Behaviour.h"
#include "engine/PrimaryAdNetwork.h"
#include "engine/Routine.h"

#include <atomic>
#include <string>

namespace Lumora
{

class AdManager;

// The game's side of the primary ad network's SDK: one banner, one interstitial and the SDK's
// shared rewarded video. The interstitial and the video are kept loading in advance; every
// readiness check that finds nothing loaded starts the next load. When to show what is the
// AdManager's business alone.
//
// The SDK calls the handlers from its own thread. They only set atomics; a load they ask for
// is started by the next Update on the main thread, because the ads are made and replaced there.
class AdmobController : public Engine::Behaviour, public Engine::PrimaryAdNetwork::Listener
{
  public:
    using BannerPosition = Engine::PrimaryAdNetwork::BannerPosition;
    using AdId = Engine::PrimaryAdNetwork::AdId;

    // The network's application id and ad unit ids, in its own format. Set before the
    // controller wakes: it sets the SDK up as it is created.
    struct Settings
    {
        std::string androidAdmobAppId;
        std::string androidBannerId;
        BannerPosition bannerPosition = BannerPosition::Bottom;
        std::string androidInterstitialId;
        std::string androidRewardedBaseVideoId;
    };
    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings; }
    // Where a closed rewarded video is reported.
    void SetAdManager(AdManager* manager) { adManager = manager; }

    Engine::Routine CRLoadAndShowBanner(float delay);
    void LoadAndShowBanner(float delay);
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    bool IsInterstitialReady();
    Engine::Routine CRShowInterstitial(float delay);
    void ShowInterstitial(float delay);
    bool IsRewardedVideoReady();
    Engine::Routine CRShowRewardedVideoAd(float delay);
    void ShowRewardedVideo(float delay);

    AdId BannerView() const { return bannerView; }
    AdId Interstitial() const { return interstitial.load(); }
    bool IsCompletedRewardedVideo() const { return isCompletedRewardedVideo.load(); }

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

    // The SDK's notifications, on its thread.
    void OnAdClosed(Engine::PrimaryAdNetwork::AdKind kind, AdId ad) override;
    void OnAdRewarded() override;

    Settings settings;
    Engine::PrimaryAdNetwork* rewardBasedVideo = nullptr;
    Engine::PrimaryAdNetwork* sdk = nullptr;
    std::atomic<AdManager*> adManager{nullptr};
    AdId bannerView = Engine::PrimaryAdNetwork::NoAd;
    // Read by the SDK's thread to tell a closed notification of the current interstitial from
    // a stale one.
    std::atomic<AdId> interstitial{Engine::PrimaryAdNetwork::NoAd};
    std::atomic<bool> isCompletedRewardedVideo{false};
    // Loads the handlers asked for, started by the next Update.
    std::atomic<bool> interstitialWanted{false};
    std::atomic<bool> rewardedVideoWanted{false};
};

} // namespace Lumora
