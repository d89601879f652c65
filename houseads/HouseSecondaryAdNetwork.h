#pragma once

#include "engine/Random.h"
#include "engine/SecondaryAdNetwork.h"
#include "houseads/AdListenerSlot.h"
#include "scenes/HouseAdSettings.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Lumora
{

class HouseAdStage;

// The second ad network as a desktop or a test run has it: it behaves like that network's SDK
// but shows the game's house ads on the HouseAdStage. Once set up it keeps its interstitial and
// rewarded placements filled by itself: each load answers after the set time and fills at the
// set rate (a failed one tries again), drawn from its own seeded numbers. The banner loads when
// asked. Events go out through the AdNotificationThread.
class HouseSecondaryAdNetwork : public Engine::SecondaryAdNetwork
{
  public:
    // The placements the network serves for this game, as its dashboard would list them.
    struct Placements
    {
        std::string banner = "banner";
        std::string interstitial = "video";
        std::string rewardedVideo = "rewardedVideo";
    };

    HouseSecondaryAdNetwork(HouseAdStage& stage, AdNotificationThread& notifications,
                            const HouseAdSettings::Network& settings, Placements placements, std::uint64_t seed);

    // Main thread, once a frame: loads whose time has come end, `step` seconds later than before.
    void Advance(float step);

    bool IsInitialized() const { return initialized; }
    const std::string& GameId() const { return gameId; }
    bool TestMode() const { return testMode; }

    void Initialize(const std::string& gameId, bool testMode) override;
    void SetListener(Listener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void LoadBanner(const std::string& placementId) override;
    bool IsBannerLoaded() const override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

  private:
    struct Placement
    {
        const char* kind = "interstitial";
        bool loading = false;
        double due = 0.0;
        bool fills = false;
        bool ready = false;
    };

    void BeginLoad(Placement& placement);
    void Finished(const std::string& placementId, ShowResult result);
    // Queues a call of the listener as it is when the notification is sent.
    template <class Call> void Notify(Call call) { listener.Notify(notifications, std::move(call)); }

    HouseAdStage& stage;
    AdNotificationThread& notifications;
    HouseAdSettings::Network settings;
    Placements names;
    Engine::RandomState random;
    double clock = 0.0;
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    // Keyed by placement id: the interstitial, the rewarded video and the banner.
    std::map<std::string, Placement> placements;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;

    AdListenerSlot<Listener> listener;
};

} // namespace Lumora
