/*
 * Makes the calls to the primary ad SDK: loads, readiness checks, delayed shows and the handling
 * of its close and reward notifications. Awake fetches and initializes the SDK; without one the
 * requests do nothing and the readiness checks answer false. The interstitial and rewarded shows
 * run as coroutines that check again after their delay, since readiness can change meanwhile.
 * Notifications set atomic flags that Update turns into new loads, and a closed rewarded video is
 * also passed to the AdManager.
 */
#include "ads/AdmobController.h"

#include "ads/AdManager.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

using namespace Engine;

namespace Lumora
{

void AdmobController::SetSettings(const Settings& value) { settings = value; }

void AdmobController::Awake()
{
    sdk = World::Current().Services().primaryAds;
    if (sdk == nullptr)
    {
        return;
    }
    sdk->Initialize(settings.androidAdmobAppId);
    // The SDK's one rewarded video; its notifications come to this listener.
    rewardBasedVideo = sdk;
    sdk->SetListener(this);
}

void AdmobController::OnDestroy()
{
    if (sdk != nullptr)
    {
        // Once this returns the SDK never calls this object again.
        sdk->SetListener(nullptr);
        sdk = nullptr;
        rewardBasedVideo = nullptr;
    }
}

void AdmobController::Update()
{
    // The exchange clears the request as it reads it, so several closings before one frame start a
    // single load, and one arriving later waits for the next frame.
    if (interstitialWanted.exchange(false))
    {
        RequestInterstitial();
    }
    if (rewardedVideoWanted.exchange(false))
    {
        RequestRewardedVideo();
    }
}

Routine AdmobController::CRLoadAndShowBanner(float delay)
{
    co_await WaitForSeconds(delay);
    // The check comes after the wait because OnDestroy can clear sdk during the delay.
    if (sdk == nullptr)
    {
        co_return;
    }
    // A repeated call destroys the earlier banner first; its id is about to be overwritten, and
    // without it the banner could no longer be hidden or destroyed here.
    if (bannerView != PrimaryAdNetwork::NoAd)
    {
        sdk->DestroyBanner(bannerView);
    }
    // A loaded banner shows by itself and stays for the rest of the run.
    bannerView =
        sdk->CreateBanner(settings.androidBannerId, PrimaryAdNetwork::BannerSize::FullWidth, settings.bannerPosition);
    sdk->LoadBanner(bannerView);
}

void AdmobController::LoadAndShowBanner(float delay) { StartCoroutine(CRLoadAndShowBanner(delay)); }

void AdmobController::HideBanner()
{
    if (sdk != nullptr && bannerView != PrimaryAdNetwork::NoAd)
    {
        sdk->HideBanner(bannerView);
    }
}

void AdmobController::RequestInterstitial()
{
    if (sdk == nullptr)
    {
        return;
    }
    // Also while it is still loading: the new one replaces it.
    const AdId old = interstitial.load();
    if (old != PrimaryAdNetwork::NoAd)
    {
        sdk->DestroyInterstitial(old);
    }
    const AdId fresh = sdk->CreateInterstitial(settings.androidInterstitialId);
    // The id is published before the load starts, so from here on a close notification for the
    // replaced interstitial no longer matches in OnAdClosed.
    interstitial.store(fresh);
    sdk->LoadInterstitial(fresh);
}

void AdmobController::RequestRewardedVideo()
{
    if (rewardBasedVideo != nullptr)
    {
        rewardBasedVideo->LoadRewardedVideo(settings.androidRewardedBaseVideoId);
    }
}

bool AdmobController::IsInterstitialReady()
{
    const AdId current = interstitial.load();
    if (sdk == nullptr || current == PrimaryAdNetwork::NoAd || !sdk->IsInterstitialLoaded(current))
    {
        // A false answer has a side effect: the current interstitial, if there is one, is replaced
        // by a fresh load for a later check to find.
        RequestInterstitial();
        return false;
    }
    return true;
}

Routine AdmobController::CRShowInterstitial(float delay)
{
    co_await WaitForSeconds(delay);
    const AdId current = interstitial.load();
    if (sdk != nullptr && current != PrimaryAdNetwork::NoAd && sdk->IsInterstitialLoaded(current))
    {
        sdk->ShowInterstitial(current);
    }
    else
    {
        RequestInterstitial();
    }
}

void AdmobController::ShowInterstitial(float delay) { StartCoroutine(CRShowInterstitial(delay)); }

bool AdmobController::IsRewardedVideoReady()
{
    if (rewardBasedVideo == nullptr || !rewardBasedVideo->IsRewardedVideoLoaded())
    {
        RequestRewardedVideo();
        return false;
    }
    return true;
}

Routine AdmobController::CRShowRewardedVideoAd(float delay)
{
    // Real time: a paused game or a slowed one still shows the video on time.
    co_await WaitForSecondsRealtime(delay);
    if (rewardBasedVideo != nullptr && rewardBasedVideo->IsRewardedVideoLoaded())
    {
        rewardBasedVideo->ShowRewardedVideo();
    }
    else
    {
        // Nothing is reported: the screen that asked simply gets no answer.
        RequestRewardedVideo();
    }
}

void AdmobController::ShowRewardedVideo(float delay) { StartCoroutine(CRShowRewardedVideoAd(delay)); }

void AdmobController::HandleInterstitialClosed()
{
    // The next interstitial loads while the game goes on.
    interstitialWanted.store(true);
}

void AdmobController::HandleRewardBasedVideoRewarded() { isCompletedRewardedVideo.store(true); }

void AdmobController::HandleRewardBasedVideoClosed()
{
    if (AdManager* manager = adManager.load())
    {
        // The outcome is passed on before the flag is cleared; the other way round, a video
        // watched to its end would be reported as unfinished. Clearing it afterwards keeps this
        // reward from counting for the next video.
        manager->OnRewardedVideoClosed(isCompletedRewardedVideo.load());
    }
    isCompletedRewardedVideo.store(false);
    rewardedVideoWanted.store(true);
}

void AdmobController::OnAdClosed(PrimaryAdNetwork::AdKind kind, AdId ad)
{
    // A stale interstitial id fails this test and its kind fails the next, so it asks for no load.
    if (kind == PrimaryAdNetwork::AdKind::Interstitial && ad == interstitial.load())
    {
        HandleInterstitialClosed();
    }
    else if (kind == PrimaryAdNetwork::AdKind::RewardedVideo)
    {
        HandleRewardBasedVideoClosed();
    }
}

void AdmobController::OnAdRewarded() { HandleRewardBasedVideoRewarded(); }

} // namespace Lumora
