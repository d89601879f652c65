#pragma once

#include "engine/PrimaryAdNetwork.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

// The primary ad SDK under the test's control. Loads stay in progress until the test ends them
// with FinishLoads (or at once, with SetInstantLoads), and then fill or fail as scripted per
// kind of ad. Shown ads stay on screen until the test closes them. Every notification is
// delivered on the thread that makes the fake send it; wrap the call in RunOnOtherThread to send
// it from elsewhere, as the real SDK does.
class FakePrimaryAdNetwork : public Engine::PrimaryAdNetwork
{
  public:
    struct Ad
    {
        AdKind kind = AdKind::Banner;
        std::string adUnitId;
        BannerSize size = BannerSize::Standard;
        BannerPosition position = BannerPosition::Bottom;
        bool loading = false;
        bool loaded = false;
        bool hidden = false;
        bool destroyed = false;
        int loadCount = 0;
        int showCount = 0;
    };

    // Whether loads of this kind fill (all kinds do until told otherwise).
    void SetFills(AdKind kind, bool fills);
    // When on, every load ends inside the call that starts it.
    void SetInstantLoads(bool instant);
    // Ends every load in progress as scripted, notifying loaded or failed; returns how many.
    int FinishLoads();
    // The interstitial on screen closes.
    void CloseInterstitial();
    // The rewarded video on screen ends: rewarded (when watched to the end), then closed.
    void EndRewardedVideo(bool watchedToEnd);

    bool IsInitialized() const;
    std::string AppId() const;
    bool HasListener() const;
    // A copy of the ad's record (SharedRewardedVideo for the rewarded video); a default record
    // for an unknown id.
    Ad GetAd(AdId ad) const;
    AdId LastCreated(AdKind kind) const;
    int CreatedCount(AdKind kind) const;
    int LoadCount(AdKind kind) const;
    int ShowCount(AdKind kind) const;
    // A banner is on screen: loaded, not hidden, not destroyed.
    bool IsBannerVisible() const;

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
    Ad* Find(AdId ad, AdKind kind);
    const Ad* Find(AdId ad, AdKind kind) const;
    // Starts a load of `ad` (lock held); true when it should end at once.
    bool BeginLoad(Ad& ad);
    void Notify(const std::function<void(Listener&)>& call);

    // Guards the ads; never held while a listener runs, so a listener may call back in.
    mutable std::mutex mutex;
    // Held while a listener runs, so SetListener waits for a notification in flight.
    mutable std::recursive_mutex listenerMutex;
    Listener* listener = nullptr;
    bool initialized = false;
    std::string appId;
    std::map<AdKind, bool> fills;
    bool instantLoads = false;
    std::map<AdId, Ad> ads;
    AdId nextId = 1;
    AdId interstitialOnScreen = NoAd;
    bool rewardedOnScreen = false;
};
