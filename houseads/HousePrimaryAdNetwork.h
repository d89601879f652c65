#pragma once

#include "engine/PrimaryAdNetwork.h"
#include "engine/Random.h"
#include "houseads/AdListenerSlot.h"
#include "scenes/HouseAdSettings.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Lumora
{

class HouseAdStage;

// The primary ad network as a desktop or a test run has it: it behaves like the network's SDK
// but shows the game's house ads on the HouseAdStage. Every load answers after the set time and
// fills at the set rate, drawn from its own seeded numbers; a loaded banner shows by itself.
// Notifications go out through the AdNotificationThread.
class HousePrimaryAdNetwork : public Engine::PrimaryAdNetwork
{
  public:
    HousePrimaryAdNetwork(HouseAdStage& stage, AdNotificationThread& notifications,
                          const HouseAdSettings::Network& settings, std::uint64_t seed);

    // Main thread, once a frame: loads whose time has come end, `step` seconds later than before.
    void Advance(float step);

    bool IsInitialized() const { return initialized; }
    const std::string& AppId() const { return appId; }

    void Initialize(const std::string& appId) override;
    void SetListener(Listener* listener) override;
    AdId CreateBanner(const std::string& adUnitId, BannerSize size, BannerPosition position) override;
    void LoadBanner(AdId banner) override;
    void ShowBanner(AdId banner) override;
    void HideBanner(AdId banner) override;
    void DestroyBanner(AdId banner) override;
    AdId CreateInterstitial(const std::string& adUnitId) override;
    void LoadInterstitial(AdId interstitial) override;
    bool IsInterstitialLoaded(AdId interstitial) const override;
    void ShowInterstitial(AdId interstitial) override;
    void DestroyInterstitial(AdId interstitial) override;
    void LoadRewardedVideo(const std::string& adUnitId) override;
    bool IsRewardedVideoLoaded() const override;
    void ShowRewardedVideo() override;

  private:
    struct Ad
    {
        AdKind kind = AdKind::Banner;
        std::string adUnitId;
        bool loading = false;
        // When a load in progress answers, and whether it fills.
        double due = 0.0;
        bool fills = false;
        bool loaded = false;
        bool hidden = false;
    };

    Ad* Find(AdId id, AdKind kind);
    const Ad* Find(AdId id, AdKind kind) const;
    void BeginLoad(Ad& ad);
    void ShowBannerIfReady(AdId id, const Ad& ad);
    // Queues a call of the listener as it is when the notification is sent.
    template <class Call> void Notify(Call call) { listener.Notify(notifications, std::move(call)); }

    HouseAdStage& stage;
    AdNotificationThread& notifications;
    HouseAdSettings::Network settings;
    Engine::RandomState random;
    double clock = 0.0;
    bool initialized = false;
    std::string appId;
    std::map<AdId, Ad> ads;
    AdId nextId = 1;
    AdId bannerOnStage = NoAd;

    AdListenerSlot<Listener> listener;
};

} // namespace Lumora
