/*
 * Plays the part of a second ad network with house ads, timed by a clock that Advance moves on.
 * BeginLoad decides at once when a load is due and whether it will fill; Advance ends the loads
 * that are due and queues what the listener hears. Show and ShowBanner need a placement to be
 * ready and leave the drawing to the stage, whose closing callbacks start the next full-screen
 * load.
 */
#include "houseads/HouseSecondaryAdNetwork.h"

#include "houseads/AdNotificationThread.h"
#include "houseads/AdTrace.h"
#include "houseads/HouseAdStage.h"

#include <utility>

namespace Lumora
{

namespace
{
constexpr const char* Network = "secondary";
} // namespace

HouseSecondaryAdNetwork::HouseSecondaryAdNetwork(HouseAdStage& adStage, AdNotificationThread& thread,
                                                 const HouseAdSettings::Network& networkSettings, Placements served,
                                                 std::uint64_t seed)
    : stage(adStage), notifications(thread), settings(networkSettings), names(std::move(served)), random(seed)
{
    // The entries for all three placements are made here, so later uses of operator[] find them
    // instead of adding to the map.
    placements[names.interstitial].kind = "interstitial";
    placements[names.rewardedVideo].kind = "rewarded";
    placements[names.banner].kind = "banner";
}

void HouseSecondaryAdNetwork::Initialize(const std::string& id, bool test)
{
    // A second call changes neither the game id nor the test mode and starts no extra loads.
    if (initialized)
    {
        return;
    }
    initialized = true;
    gameId = id;
    testMode = test;
    // The SDK fills its full-screen placements by itself from now on.
    BeginLoad(placements[names.interstitial]);
    BeginLoad(placements[names.rewardedVideo]);
}

void HouseSecondaryAdNetwork::SetListener(Listener* value) { listener.Set(value); }

void HouseSecondaryAdNetwork::BeginLoad(Placement& placement)
{
    placement.loading = true;
    placement.ready = false;
    placement.due = clock + settings.loadSeconds;
    placement.fills = random.Value() < settings.fillRate;
    AdTrace(Network, placement.kind, "requested");
}

void HouseSecondaryAdNetwork::Advance(float step)
{
    clock += step;
    for (auto& [id, placement] : placements)
    {
        if (!placement.loading || placement.due > clock)
        {
            continue;
        }
        placement.loading = false;
        AdTrace(Network, placement.kind, placement.fills ? "loaded" : "failed");
        // The queued call runs later, so it takes its own copy of the id.
        const std::string which = id;
        if (placement.fills)
        {
            placement.ready = true;
            Notify([which](Listener& l) { l.OnPlacementReady(which); });
            continue;
        }
        Notify([which](Listener& l) { l.OnError("no ad to fill " + which); });
        // The full-screen placements are kept filled: a failed load tries again. The banner
        // waits to be asked.
        if (id != names.banner)
        {
            // Each entry is visited once a call, so even a load time of zero gives one try a frame
            // and no endless loop.
            BeginLoad(placement);
        }
    }
}

// The banner is refused even when loaded, which keeps Show from opening it full screen. An unknown
// id gives false.
bool HouseSecondaryAdNetwork::IsReady(const std::string& placementId) const
{
    auto found = placements.find(placementId);
    return initialized && placementId != names.banner && found != placements.end() && found->second.ready;
}

void HouseSecondaryAdNetwork::Finished(const std::string& placementId, ShowResult result)
{
    Notify([placementId, result](Listener& l) { l.OnPlacementFinished(placementId, result); });
}

void HouseSecondaryAdNetwork::Show(const std::string& placementId)
{
    // One full-screen ad at a time; a show that cannot start ends at once as failed.
    if (!IsReady(placementId) || stage.FullScreenUp())
    {
        Finished(placementId, ShowResult::Failed);
        return;
    }
    Placement& placement = placements[placementId];
    // The next load starts only in the closing callback, so the placement stays not ready while
    // its ad is up.
    placement.ready = false;
    AdTrace(Network, placement.kind, "shown");
    Notify([placementId](Listener& l) { l.OnPlacementStarted(placementId); });
    if (placementId == names.rewardedVideo)
    {
        // The first callback only traces; the listener learns the outcome from the result at
        // closing. The closing callbacks hold this object, so it must still exist then.
        stage.ShowRewardedVideo([] { AdTrace(Network, "rewarded", "rewarded"); },
                                [this, placementId](bool watched)
                                {
                                    AdTrace(Network, "rewarded", "closed");
                                    Finished(placementId, watched ? ShowResult::Finished : ShowResult::Skipped);
                                    BeginLoad(placements[placementId]);
                                });
    }
    else
    {
        stage.ShowInterstitial(
            [this, placementId]
            {
                AdTrace(Network, "interstitial", "closed");
                Finished(placementId, ShowResult::Finished);
                BeginLoad(placements[placementId]);
            });
    }
}

void HouseSecondaryAdNetwork::LoadBanner(const std::string& placementId)
{
    if (!initialized || placementId != names.banner)
    {
        Notify([placementId](Listener& l) { l.OnError("no banner placement " + placementId); });
        return;
    }
    Placement& banner = placements[names.banner];
    // A banner already loading or ready is left as it is, and the call queues no notification.
    if (!banner.loading && !banner.ready)
    {
        BeginLoad(banner);
    }
}

bool HouseSecondaryAdNetwork::IsBannerLoaded() const
{
    auto found = placements.find(names.banner);
    return found != placements.end() && found->second.ready;
}

void HouseSecondaryAdNetwork::SetBannerPosition(BannerPosition position) { bannerPosition = position; }

void HouseSecondaryAdNetwork::ShowBanner(const std::string& placementId)
{
    if (placementId == names.banner && IsBannerLoaded() && !stage.BannerShown())
    {
        // The house banner always spans the bottom of the screen.
        stage.ShowBanner();
        AdTrace(Network, "banner", "shown");
    }
}

void HouseSecondaryAdNetwork::HideBanner(bool destroy)
{
    stage.HideBanner();
    if (destroy)
    {
        // ShowBanner refuses the banner until another load fills; one that was only hidden stays
        // ready and can come straight back.
        placements[names.banner].ready = false;
    }
}

} // namespace Lumora
