#pragma once

#include "engine/EnumNames.h"

#include <string>

namespace Engine
{

// The second ad network's SDK, as the game uses it. It is set up with the game's id (a decimal
// number as text) and a test-mode flag, and addresses every ad by a placement id; it keeps the
// interstitial and rewarded placements filled by itself. The banner is separate: the game asks
// for a load and shows it once loaded.
//
// The game calls in from its main thread. Events arrive on the SDK's own thread at any moment,
// also in the middle of a frame, as they do on a phone: a listener only records what happened
// (in atomics) and the game acts on it in its next frame.
class SecondaryAdNetwork
{
  public:
    enum class ShowResult
    {
        Failed,
        Skipped,
        Finished,
    };

    enum class BannerPosition
    {
        TopLeft,
        TopCenter,
        TopRight,
        BottomLeft,
        BottomCenter,
        BottomRight,
        Center,
    };
    // The names the game's data writes them with.
    static constexpr EnumName<BannerPosition> BannerPositionNames[] = {{"TopLeft", BannerPosition::TopLeft},
                                                                       {"TopCenter", BannerPosition::TopCenter},
                                                                       {"TopRight", BannerPosition::TopRight},
                                                                       {"BottomLeft", BannerPosition::BottomLeft},
                                                                       {"BottomCenter", BannerPosition::BottomCenter},
                                                                       {"BottomRight", BannerPosition::BottomRight},
                                                                       {"Center", BannerPosition::Center}};

    // Hears the SDK's ad events, on the SDK's thread.
    class Listener
    {
      public:
        virtual ~Listener() = default;

        virtual void OnPlacementReady(const std::string& /*placementId*/) {}
        virtual void OnPlacementStarted(const std::string& /*placementId*/) {}
        // Every show ends here, a show that could not start with Failed.
        virtual void OnPlacementFinished(const std::string& /*placementId*/, ShowResult /*result*/) {}
        virtual void OnError(const std::string& /*message*/) {}
    };

    virtual ~SecondaryAdNetwork() = default;

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // Every event from now on goes to `listener` (none when null). Once this returns, an earlier
    // listener is never called again, so it may be destroyed.
    virtual void SetListener(Listener* listener) = 0;

    virtual bool IsReady(const std::string& placementId) const = 0;
    // Shows the placement with the default show options.
    virtual void Show(const std::string& placementId) = 0;

    virtual void LoadBanner(const std::string& placementId) = 0;
    virtual bool IsBannerLoaded() const = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    // Hides the banner; destroying it also drops the loaded banner.
    virtual void HideBanner(bool destroy) = 0;
};

} // namespace Engine
