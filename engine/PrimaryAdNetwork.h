#pragma once

#include "engine/EnumNames.h"

#include <string>

namespace Engine
{

// The primary ad network's mobile ads SDK, as the game uses it. The SDK is set up once with the
// game's application id. Banners and interstitials are separate ads, each made from an ad unit
// id and addressed by the id the SDK hands out; the rewarded video is one shared ad of the SDK,
// loaded for an ad unit id. Every load uses the SDK's default request.
//
// The game calls in from its main thread. Notifications arrive on the SDK's own thread at any
// moment, also in the middle of a frame, as they do on a phone: a listener only records what
// happened (in atomics) and the game acts on it in its next frame.
class PrimaryAdNetwork
{
  public:
    using AdId = int;
    // Never handed out; a handy "no ad yet" for the game's own fields.
    static constexpr AdId NoAd = 0;
    // The id that notifications about the shared rewarded video carry.
    static constexpr AdId SharedRewardedVideo = -1;

    enum class AdKind
    {
        Banner,
        Interstitial,
        RewardedVideo,
    };

    enum class BannerSize
    {
        Standard,
        // Spans the whole width of the screen.
        FullWidth,
    };

    enum class BannerPosition
    {
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        Center,
    };
    // The names the game's data writes them with.
    static constexpr EnumName<BannerPosition> BannerPositionNames[] = {{"Top", BannerPosition::Top},
                                                                       {"Bottom", BannerPosition::Bottom},
                                                                       {"TopLeft", BannerPosition::TopLeft},
                                                                       {"TopRight", BannerPosition::TopRight},
                                                                       {"BottomLeft", BannerPosition::BottomLeft},
                                                                       {"BottomRight", BannerPosition::BottomRight},
                                                                       {"Center", BannerPosition::Center}};

    // Hears the SDK, on the SDK's thread. Each notification names the ad; one about an ad that
    // the game has destroyed or replaced meanwhile is stale and is to be ignored.
    class Listener
    {
      public:
        virtual ~Listener() = default;

        virtual void OnAdLoaded(AdKind /*kind*/, AdId /*ad*/) {}
        virtual void OnAdFailedToLoad(AdKind /*kind*/, AdId /*ad*/) {}
        virtual void OnAdOpened(AdKind /*kind*/, AdId /*ad*/) {}
        virtual void OnAdClosed(AdKind /*kind*/, AdId /*ad*/) {}
        // The player has earned the rewarded video's reward; comes before its closed notification.
        virtual void OnAdRewarded() {}
    };

    virtual ~PrimaryAdNetwork() = default;

    virtual void Initialize(const std::string& appId) = 0;
    // Every notification from now on goes to `listener` (none when null). Once this returns, an
    // earlier listener is never called again, so it may be destroyed.
    virtual void SetListener(Listener* listener) = 0;

    // Calls naming an ad that does not exist (never made, or destroyed) do nothing.
    virtual AdId CreateBanner(const std::string& adUnitId, BannerSize size, BannerPosition position) = 0;
    // A banner shows by itself once it has loaded, unless it is hidden.
    virtual void LoadBanner(AdId banner) = 0;
    virtual void ShowBanner(AdId banner) = 0;
    virtual void HideBanner(AdId banner) = 0;
    virtual void DestroyBanner(AdId banner) = 0;

    virtual AdId CreateInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial(AdId interstitial) = 0;
    virtual bool IsInterstitialLoaded(AdId interstitial) const = 0;
    // Showing uses the ad up: it is no longer loaded. Closing it is notified.
    virtual void ShowInterstitial(AdId interstitial) = 0;
    // Also stops a load in progress; nothing more is notified about the ad.
    virtual void DestroyInterstitial(AdId interstitial) = 0;

    virtual void LoadRewardedVideo(const std::string& adUnitId) = 0;
    virtual bool IsRewardedVideoLoaded() const = 0;
    // Showing uses the video up. Watched to its reward: rewarded, then closed; left early: closed.
    virtual void ShowRewardedVideo() = 0;
};

} // namespace Engine
