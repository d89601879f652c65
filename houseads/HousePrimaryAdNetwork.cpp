/*
 * Plays an ad network from a table of ads keyed by id and a clock of its own. A load request fixes
 * its outcome and due time at once, and Advance reports it when the clock gets there. A loaded
 * banner goes on the stage by itself unless it is hidden, while full-screen ads wait for a Show
 * call and use up their load. The stage's callbacks come back here to be traced and passed on to
 * the listener.
 */
#include "houseads/HousePrimaryAdNetwork.h"

#include "houseads/AdNotificationThread.h"
#include "houseads/AdTrace.h"
#include "houseads/HouseAdStage.h"

namespace Lumora
{

namespace
{
constexpr const char* Network = "primary";

const char* KindName(Engine::PrimaryAdNetwork::AdKind kind)
{
    switch (kind)
    {
    case Engine::PrimaryAdNetwork::AdKind::Banner:
        return "banner";
    case Engine::PrimaryAdNetwork::AdKind::Interstitial:
        return "interstitial";
    case Engine::PrimaryAdNetwork::AdKind::RewardedVideo:
        return "rewarded";
    }
    return "banner";
}
} // namespace

HousePrimaryAdNetwork::HousePrimaryAdNetwork(HouseAdStage& adStage, AdNotificationThread& thread,
                                             const HouseAdSettings::Network& networkSettings, std::uint64_t seed)
    : stage(adStage), notifications(thread), settings(networkSettings), random(seed)
{
    // There is one rewarded video for the whole network, and its entry exists from the start. The
    // Destroy methods check the kind, so they can't remove it.
    Ad video;
    video.kind = AdKind::RewardedVideo;
    ads[SharedRewardedVideo] = video;
}

void HousePrimaryAdNetwork::Initialize(const std::string& id)
{
    initialized = true;
    appId = id;
}

void HousePrimaryAdNetwork::SetListener(Listener* value) { listener.Set(value); }

// The kind must match as well as the id. A banner's id given to an interstitial call finds
// nothing, and the call has no effect.
HousePrimaryAdNetwork::Ad* HousePrimaryAdNetwork::Find(AdId id, AdKind kind)
{
    auto found = ads.find(id);
    return found != ads.end() && found->second.kind == kind ? &found->second : nullptr;
}

const HousePrimaryAdNetwork::Ad* HousePrimaryAdNetwork::Find(AdId id, AdKind kind) const
{
    auto found = ads.find(id);
    return found != ads.end() && found->second.kind == kind ? &found->second : nullptr;
}

void HousePrimaryAdNetwork::BeginLoad(Ad& ad)
{
    // A new load replaces one in progress and whatever was loaded before.
    ad.loading = true;
    ad.loaded = false;
    // The due time is on the network's own clock: a load of 1.5 seconds asked for at 10 answers
    // once the clock reaches 11.5.
    ad.due = clock + settings.loadSeconds;
    // Decided at the request, with one random number per load. At a fill rate of 0.8 a draw of 0.5
    // fills and one of 0.9 fails.
    ad.fills = random.Value() < settings.fillRate;
    AdTrace(Network, KindName(ad.kind), "requested");
}

void HousePrimaryAdNetwork::Advance(float step)
{
    clock += step;
    for (auto& [id, ad] : ads)
    {
        if (!ad.loading || ad.due > clock)
        {
            continue;
        }
        // Cleared before the answer goes out, so each request is answered once.
        ad.loading = false;
        ad.loaded = ad.fills;
        const AdKind kind = ad.kind;
        const AdId which = id;
        AdTrace(Network, KindName(kind), ad.fills ? "loaded" : "failed");
        if (ad.fills)
        {
            // The kind and id are captured by value, so the notification doesn't depend on the
            // entry still being in the table.
            Notify([kind, which](Listener& l) { l.OnAdLoaded(kind, which); });
            if (kind == AdKind::Banner)
            {
                ShowBannerIfReady(id, ad);
            }
        }
        else
        {
            Notify([kind, which](Listener& l) { l.OnAdFailedToLoad(kind, which); });
        }
    }
}

HousePrimaryAdNetwork::AdId HousePrimaryAdNetwork::CreateBanner(const std::string& adUnitId, BannerSize, BannerPosition)
{
    // The house banner always spans the bottom of the screen.
    Ad banner;
    banner.kind = AdKind::Banner;
    banner.adUnitId = adUnitId;
    // Ids count up and are not given out again, so an old id can't reach a newer ad. The entry
    // holds no loaded ad until a Load call has been answered.
    ads[nextId] = banner;
    return nextId++;
}

void HousePrimaryAdNetwork::LoadBanner(AdId id)
{
    if (Ad* banner = Find(id, AdKind::Banner))
    {
        BeginLoad(*banner);
    }
}

void HousePrimaryAdNetwork::ShowBannerIfReady(AdId id, const Ad& ad)
{
    if (ad.loaded && !ad.hidden)
    {
        // Reloading or showing the banner that is already up is not a new showing, so it isn't
        // traced again.
        const bool wasShown = bannerOnStage == id && stage.BannerShown();
        bannerOnStage = id;
        stage.ShowBanner();
        if (!wasShown)
        {
            AdTrace(Network, "banner", "shown");
        }
    }
}

void HousePrimaryAdNetwork::ShowBanner(AdId id)
{
    if (Ad* banner = Find(id, AdKind::Banner))
    {
        // Before the load has finished this just records the wish, and Advance shows the banner
        // when it arrives.
        banner->hidden = false;
        ShowBannerIfReady(id, *banner);
    }
}

void HousePrimaryAdNetwork::HideBanner(AdId id)
{
    if (Ad* banner = Find(id, AdKind::Banner))
    {
        banner->hidden = true;
        // The stage has a single strip. Hiding a banner that isn't on it must leave the other one
        // alone, but the flag still keeps this one from appearing when it loads.
        if (bannerOnStage == id)
        {
            stage.HideBanner();
        }
    }
}

void HousePrimaryAdNetwork::DestroyBanner(AdId id)
{
    if (Find(id, AdKind::Banner) != nullptr)
    {
        if (bannerOnStage == id)
        {
            stage.HideBanner();
            bannerOnStage = NoAd;
        }
        // Erasing the entry also drops a load in progress, which then gets no answer.
        ads.erase(id);
    }
}

HousePrimaryAdNetwork::AdId HousePrimaryAdNetwork::CreateInterstitial(const std::string& adUnitId)
{
    Ad interstitial;
    interstitial.kind = AdKind::Interstitial;
    interstitial.adUnitId = adUnitId;
    ads[nextId] = interstitial;
    return nextId++;
}

void HousePrimaryAdNetwork::LoadInterstitial(AdId id)
{
    if (Ad* interstitial = Find(id, AdKind::Interstitial))
    {
        BeginLoad(*interstitial);
    }
}

bool HousePrimaryAdNetwork::IsInterstitialLoaded(AdId id) const
{
    const Ad* interstitial = Find(id, AdKind::Interstitial);
    return interstitial != nullptr && interstitial->loaded;
}

void HousePrimaryAdNetwork::ShowInterstitial(AdId id)
{
    Ad* interstitial = Find(id, AdKind::Interstitial);
    // One full-screen ad at a time, as on a phone.
    if (interstitial == nullptr || !interstitial->loaded || stage.FullScreenUp())
    {
        return;
    }
    // One load pays for one showing, so the game must load again before the next.
    interstitial->loaded = false;
    AdTrace(Network, "interstitial", "shown");
    Notify([id](Listener& l) { l.OnAdOpened(AdKind::Interstitial, id); });
    // The callback holds the id and not the pointer, because the entry may be destroyed while the
    // card is up.
    stage.ShowInterstitial(
        [this, id]
        {
            AdTrace(Network, "interstitial", "closed");
            Notify([id](Listener& l) { l.OnAdClosed(AdKind::Interstitial, id); });
        });
}

void HousePrimaryAdNetwork::DestroyInterstitial(AdId id)
{
    if (Find(id, AdKind::Interstitial) != nullptr)
    {
        // Removes the entry alone. A card already on the stage stays up and still reports its
        // close.
        ads.erase(id);
    }
}

void HousePrimaryAdNetwork::LoadRewardedVideo(const std::string& adUnitId)
{
    // Every load goes to the same entry, so a second request replaces the first, even for another
    // ad unit.
    Ad& video = ads[SharedRewardedVideo];
    video.adUnitId = adUnitId;
    BeginLoad(video);
}

bool HousePrimaryAdNetwork::IsRewardedVideoLoaded() const
{
    const Ad* video = Find(SharedRewardedVideo, AdKind::RewardedVideo);
    return video != nullptr && video->loaded;
}

void HousePrimaryAdNetwork::ShowRewardedVideo()
{
    Ad* video = Find(SharedRewardedVideo, AdKind::RewardedVideo);
    if (video == nullptr || !video->loaded || stage.FullScreenUp())
    {
        return;
    }
    video->loaded = false;
    AdTrace(Network, "rewarded", "shown");
    Notify([](Listener& l) { l.OnAdOpened(AdKind::RewardedVideo, SharedRewardedVideo); });
    // A video watched to the end reports the reward and later the close, a skipped one just the
    // close.
    stage.ShowRewardedVideo(
        [this]
        {
            AdTrace(Network, "rewarded", "rewarded");
            Notify([](Listener& l) { l.OnAdRewarded(); });
        },
        [this](bool)
        {
            AdTrace(Network, "rewarded", "closed");
            Notify([](Listener& l) { l.OnAdClosed(AdKind::RewardedVideo, SharedRewardedVideo); });
        });
}

} // namespace Lumora
