/*
 * Keeps a record for each ad and moves it through create, load, show and close, telling the
 * listener about the outcomes. A load only marks the record; FinishLoads settles it, a show uses
 * up the loaded state, and the test then closes the ad. State changes happen under mutex, which is
 * released before Notify takes listenerMutex and calls out. Destroyed ads keep their records, so
 * the counts still include them although Find no longer returns them. Interstitials and banners
 * get fresh ids, while rewarded videos share one record that each load reuses.
 */
#include "tests/support/FakePrimaryAdNetwork.h"

#include <vector>

using Engine::PrimaryAdNetwork;

void FakePrimaryAdNetwork::SetFills(AdKind kind, bool fill)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The script is read when a load ends, not when it starts, so a change made here also decides
    // loads already in progress.
    fills[kind] = fill;
}

void FakePrimaryAdNetwork::SetInstantLoads(bool instant)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Turning this on ends nothing by itself, but the next load to start will also finish those
    // still waiting.
    instantLoads = instant;
}

int FakePrimaryAdNetwork::FinishLoads()
{
    struct Outcome
    {
        AdKind kind;
        AdId id;
        bool filled;
    };
    // Outcomes are copied out under the lock and announced after it. A listener may create or load
    // ads from its callback, which would otherwise lock the mutex twice or change the map during
    // the loop.
    std::vector<Outcome> outcomes;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, ad] : ads)
        {
            if (ad.loading && !ad.destroyed)
            {
                auto fill = fills.find(ad.kind);
                ad.loading = false;
                // A kind without an entry fills. After SetFills(Interstitial, false), a waiting
                // interstitial fails while a waiting banner still loads.
                ad.loaded = fill == fills.end() || fill->second;
                outcomes.push_back({ad.kind, id, ad.loaded});
            }
        }
    }
    // Notifications follow the order of the ids, not the order in which the loads began. A load
    // that a listener starts here is not part of this batch.
    for (const Outcome& o : outcomes)
    {
        if (o.filled)
        {
            Notify([&](Listener& l) { l.OnAdLoaded(o.kind, o.id); });
        }
        else
        {
            Notify([&](Listener& l) { l.OnAdFailedToLoad(o.kind, o.id); });
        }
    }
    // Failed loads are counted along with filled ones.
    return static_cast<int>(outcomes.size());
}

void FakePrimaryAdNetwork::CloseInterstitial()
{
    AdId closed = NoAd;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The swap clears the screen first, so a second call finds nothing to close. An ad
        // destroyed while on screen is also cleared, but Find rejects it and no closed event is
        // sent.
        std::swap(closed, interstitialOnScreen);
        const Ad* ad = Find(closed, AdKind::Interstitial);
        if (ad == nullptr)
        {
            return;
        }
    }
    Notify([&](Listener& l) { l.OnAdClosed(AdKind::Interstitial, closed); });
}

void FakePrimaryAdNetwork::EndRewardedVideo(bool watchedToEnd)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!rewardedOnScreen)
        {
            return;
        }
        // Cleared before the listener runs, so a video shown from inside a callback is not marked
        // as ended afterwards.
        rewardedOnScreen = false;
    }
    if (watchedToEnd)
    {
        Notify([](Listener& l) { l.OnAdRewarded(); });
    }
    Notify([](Listener& l) { l.OnAdClosed(AdKind::RewardedVideo, SharedRewardedVideo); });
}

bool FakePrimaryAdNetwork::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return initialized;
}

std::string FakePrimaryAdNetwork::AppId() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return appId;
}

bool FakePrimaryAdNetwork::HasListener() const
{
    // This lock is the listener's, not the one for the ads, so a call from another thread waits
    // for a running notification.
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    return listener != nullptr;
}

FakePrimaryAdNetwork::Ad FakePrimaryAdNetwork::GetAd(AdId id) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = ads.find(id);
    // The map is searched directly, not through Find, so a destroyed ad still gives its record.
    return it != ads.end() ? it->second : Ad();
}

PrimaryAdNetwork::AdId FakePrimaryAdNetwork::LastCreated(AdKind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Ids only rise and the map is walked in ascending order, so the last match is the newest ad,
    // destroyed or not. For rewarded videos the result is always NoAd, as they live under the
    // shared id alone.
    AdId last = NoAd;
    for (const auto& [id, ad] : ads)
    {
        if (ad.kind == kind && id != SharedRewardedVideo)
        {
            last = id;
        }
    }
    return last;
}

int FakePrimaryAdNetwork::CreatedCount(AdKind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const auto& [id, ad] : ads)
    {
        n += ad.kind == kind && id != SharedRewardedVideo ? 1 : 0;
    }
    return n;
}

int FakePrimaryAdNetwork::LoadCount(AdKind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const auto& entry : ads)
    {
        // The shared rewarded record is not skipped here, unlike in CreatedCount. Two
        // interstitials loaded twice and once give 3.
        n += entry.second.kind == kind ? entry.second.loadCount : 0;
    }
    return n;
}

int FakePrimaryAdNetwork::ShowCount(AdKind kind) const
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const auto& entry : ads)
    {
        n += entry.second.kind == kind ? entry.second.showCount : 0;
    }
    return n;
}

bool FakePrimaryAdNetwork::IsBannerVisible() const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : ads)
    {
        const Ad& ad = entry.second;
        // A banner starts out not hidden, so it is visible once loaded, even without ShowBanner.
        // Loading it again takes it off screen until that load fills.
        if (ad.kind == AdKind::Banner && ad.loaded && !ad.hidden && !ad.destroyed)
        {
            return true;
        }
    }
    return false;
}

void FakePrimaryAdNetwork::Initialize(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex);
    initialized = true;
    appId = id;
}

void FakePrimaryAdNetwork::SetListener(Listener* newListener)
{
    // A listener may replace or remove itself from inside its own callback, because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    listener = newListener;
}

PrimaryAdNetwork::AdId FakePrimaryAdNetwork::CreateBanner(const std::string& adUnitId, BannerSize size,
                                                          BannerPosition position)
{
    std::lock_guard<std::mutex> lock(mutex);
    Ad ad;
    ad.kind = AdKind::Banner;
    ad.adUnitId = adUnitId;
    ad.size = size;
    ad.position = position;
    // Ids are never reused, which LastCreated depends on.
    const AdId id = nextId++;
    ads[id] = ad;
    return id;
}

bool FakePrimaryAdNetwork::BeginLoad(Ad& ad)
{
    ++ad.loadCount;
    ad.loading = true;
    // An ad that is loaded again stops counting as loaded until the new load fills.
    ad.loaded = false;
    return instantLoads;
}

void FakePrimaryAdNetwork::LoadBanner(AdId banner)
{
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Ad* ad = Find(banner, AdKind::Banner);
        if (ad == nullptr)
        {
            return;
        }
        now = BeginLoad(*ad);
    }
    // FinishLoads locks the same non-recursive mutex, so it must run after the block above has
    // released it. It ends all waiting loads, not just this one.
    if (now)
    {
        FinishLoads();
    }
}

void FakePrimaryAdNetwork::ShowBanner(AdId banner)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Ad* ad = Find(banner, AdKind::Banner))
    {
        // This works before the load has finished too; the banner then appears when it fills.
        ad->hidden = false;
    }
}

void FakePrimaryAdNetwork::HideBanner(AdId banner)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Ad* ad = Find(banner, AdKind::Banner))
    {
        ad->hidden = true;
    }
}

void FakePrimaryAdNetwork::DestroyBanner(AdId banner)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Ad* ad = Find(banner, AdKind::Banner))
    {
        ad->destroyed = true;
        // With loading cleared, FinishLoads passes over the ad and reports neither success nor
        // failure.
        ad->loading = false;
        ad->loaded = false;
    }
}

PrimaryAdNetwork::AdId FakePrimaryAdNetwork::CreateInterstitial(const std::string& adUnitId)
{
    std::lock_guard<std::mutex> lock(mutex);
    Ad ad;
    ad.kind = AdKind::Interstitial;
    ad.adUnitId = adUnitId;
    const AdId id = nextId++;
    ads[id] = ad;
    return id;
}

void FakePrimaryAdNetwork::LoadInterstitial(AdId interstitial)
{
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Ad* ad = Find(interstitial, AdKind::Interstitial);
        if (ad == nullptr)
        {
            return;
        }
        now = BeginLoad(*ad);
    }
    if (now)
    {
        FinishLoads();
    }
}

bool FakePrimaryAdNetwork::IsInterstitialLoaded(AdId interstitial) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const Ad* ad = Find(interstitial, AdKind::Interstitial);
    return ad != nullptr && ad->loaded;
}

void FakePrimaryAdNetwork::ShowInterstitial(AdId interstitial)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        Ad* ad = Find(interstitial, AdKind::Interstitial);
        // Showing an ad that is not loaded is ignored: no event is sent and the show count stays
        // as it was.
        if (ad == nullptr || !ad->loaded)
        {
            return;
        }
        // One load pays for one show; a second show needs another load.
        ad->loaded = false;
        ++ad->showCount;
        interstitialOnScreen = interstitial;
    }
    Notify([&](Listener& l) { l.OnAdOpened(AdKind::Interstitial, interstitial); });
}

void FakePrimaryAdNetwork::DestroyInterstitial(AdId interstitial)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Ad* ad = Find(interstitial, AdKind::Interstitial))
    {
        ad->destroyed = true;
        ad->loading = false;
        ad->loaded = false;
    }
}

void FakePrimaryAdNetwork::LoadRewardedVideo(const std::string& adUnitId)
{
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The first load creates the record and later ones reuse it, so its load and show counts
        // add up over the test. The kind has to be set because a new record starts as a banner.
        Ad& ad = ads[SharedRewardedVideo];
        ad.kind = AdKind::RewardedVideo;
        ad.adUnitId = adUnitId;
        now = BeginLoad(ad);
    }
    if (now)
    {
        FinishLoads();
    }
}

bool FakePrimaryAdNetwork::IsRewardedVideoLoaded() const
{
    std::lock_guard<std::mutex> lock(mutex);
    const Ad* ad = Find(SharedRewardedVideo, AdKind::RewardedVideo);
    return ad != nullptr && ad->loaded;
}

void FakePrimaryAdNetwork::ShowRewardedVideo()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        Ad* ad = Find(SharedRewardedVideo, AdKind::RewardedVideo);
        if (ad == nullptr || !ad->loaded)
        {
            return;
        }
        ad->loaded = false;
        ++ad->showCount;
        rewardedOnScreen = true;
    }
    Notify([](Listener& l) { l.OnAdOpened(AdKind::RewardedVideo, SharedRewardedVideo); });
}

FakePrimaryAdNetwork::Ad* FakePrimaryAdNetwork::Find(AdId id, AdKind kind)
{
    auto it = ads.find(id);
    // An unknown id, an ad of another kind and a destroyed ad all give null. The pointer leads
    // into the map, so it may be used only while mutex is held.
    return it != ads.end() && it->second.kind == kind && !it->second.destroyed ? &it->second : nullptr;
}

const FakePrimaryAdNetwork::Ad* FakePrimaryAdNetwork::Find(AdId id, AdKind kind) const
{
    auto it = ads.find(id);
    return it != ads.end() && it->second.kind == kind && !it->second.destroyed ? &it->second : nullptr;
}

void FakePrimaryAdNetwork::Notify(const std::function<void(Listener&)>& call)
{
    // The recursive lock allows nested notifications, such as a listener that loads a new ad on
    // close while instant loads are on. Callers must have released mutex by now.
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    if (listener != nullptr)
    {
        call(*listener);
    }
}
