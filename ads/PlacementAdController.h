#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/SecondaryAdNetwork.h"

#include <atomic>
#include <string>

namespace Lumora
{
class AdManager;

// The game's side of the second ad network, which addresses every ad by a placement of one game
// id. It loads nothing ahead itself: the SDK keeps the interstitial and rewarded placements
// filled. The banner routine polls until the SDK has a banner and asks for one every 5 seconds
// meanwhile. The end of a rewarded video is reported to the AdManager; the SDK's other events
// change nothing.
class PlacementAdController : public Engine::Behaviour, public Engine::SecondaryAdNetwork::Listener
{
  public:
    using BannerPosition = Engine::SecondaryAdNetwork::BannerPosition;

    struct Settings
    {
        // The network's game id, a decimal number as text.
        std::string placementGameID;
        std::string bannerAdPlacementID = "banner";
        std::string videoAdPlacementID = "video";
        std::string rewardedVideoAdPlacementID = "rewardedVideo";
        BannerPosition bannerPosition = BannerPosition::BottomCenter;
        bool enableTestMode = false;
    };
    // Set before the first frame, when the SDK is set up.
    void SetSettings(const Settings& settings);
    const Settings& GetSettings() const { return settings; }
    // Where a finished rewarded video is reported.
    void SetAdManager(AdManager* manager) { adManager = manager; }

    void ShowBanner(float delay);
    void HideBanner(bool destroyBanner);
    bool IsInterstitialReady() const;
    void ShowInterstitial(float delay);
    bool IsRewardedVideoReady() const;
    void ShowRewardedVideo(float delay);
    Engine::Routine CRShowRewardedVideo(float delay);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::Routine CRShowBanner(float delay);
    Engine::Routine CRShowInterstitial(float delay);

    // The SDK's events, on its thread.
    void OnPlacementFinished(const std::string& placementId, Engine::SecondaryAdNetwork::ShowResult result) override;

    Settings settings;
    Engine::SecondaryAdNetwork* sdk = nullptr;
    std::atomic<AdManager*> adManager{nullptr};
};

} // namespace Lumora
