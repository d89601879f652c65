/*
 * Runs the second ad network's banner, interstitial and rewarded video through one SDK pointer,
 * which is null before Start, after OnDestroy and when the platform offers no such SDK. Every use
 * checks that pointer, so calls made in those states do nothing. Shows run as coroutines that wait
 * out their delay first, and a rewarded video's result comes back through OnPlacementFinished to
 * the AdManager.
 */
#include "ads/PlacementAdController.h"

#include "ads/AdManager.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Lumora
{

using namespace Engine;

namespace
{
// How long the banner routine waits for a banner before it asks the SDK for one (again).
constexpr float BannerLoadInterval = 5.0f;
} // namespace

void PlacementAdController::SetSettings(const Settings& value) { settings = value; }

void PlacementAdController::Start()
{
    sdk = World::Current().Services().secondaryAds;
    if (sdk == nullptr)
    {
        // Both readiness checks then stay false, so the AdManager moves on to the next network in
        // its lists.
        return;
    }
    sdk->Initialize(settings.placementGameID, settings.enableTestMode);
    sdk->SetListener(this);
}

void PlacementAdController::OnDestroy()
{
    if (sdk != nullptr)
    {
        // Once this returns the SDK never calls this object again.
        sdk->SetListener(nullptr);
        sdk = nullptr;
    }
}

void PlacementAdController::ShowBanner(float delay) { StartCoroutine(CRShowBanner(delay)); }

// Runs until a banner is up. With a delay of 0.5 and nothing loaded, the first LoadBanner goes out
// about 5.5 seconds after the call, the next about 5 seconds later.
Routine PlacementAdController::CRShowBanner(float delay)
{
    co_await WaitForSeconds(delay);
    float timer = 0.0f;
    while (true)
    {
        if (sdk != nullptr && sdk->IsBannerLoaded())
        {
            sdk->SetBannerPosition(settings.bannerPosition);
            sdk->ShowBanner(settings.bannerAdPlacementID);
            co_return;
        }
        // Yielding on each pass lets the game go on; without it the loop would block the main
        // thread.
        co_await WaitForNextFrame();
        timer += Time::DeltaTime();
        if (timer >= BannerLoadInterval)
        {
            timer = 0.0f;
            if (sdk != nullptr)
            {
                sdk->LoadBanner(settings.bannerAdPlacementID);
            }
        }
    }
}

void PlacementAdController::HideBanner(bool destroyBanner)
{
    if (sdk != nullptr)
    {
        sdk->HideBanner(destroyBanner);
    }
}

bool PlacementAdController::IsInterstitialReady() const
{
    return sdk != nullptr && sdk->IsReady(settings.videoAdPlacementID);
}

void PlacementAdController::ShowInterstitial(float delay) { StartCoroutine(CRShowInterstitial(delay)); }

Routine PlacementAdController::CRShowInterstitial(float delay)
{
    co_await WaitForSeconds(delay);
    // A placement that emptied meanwhile is skipped, not retried.
    if (sdk != nullptr && sdk->IsReady(settings.videoAdPlacementID))
    {
        sdk->Show(settings.videoAdPlacementID);
    }
}

bool PlacementAdController::IsRewardedVideoReady() const
{
    return sdk != nullptr && sdk->IsReady(settings.rewardedVideoAdPlacementID);
}

void PlacementAdController::ShowRewardedVideo(float delay) { StartCoroutine(CRShowRewardedVideo(delay)); }

Routine PlacementAdController::CRShowRewardedVideo(float delay)
{
    co_await WaitForSeconds(delay);
    // Readiness was asked before the routine started; a show that cannot start ends as failed.
    if (sdk != nullptr)
    {
        sdk->Show(settings.rewardedVideoAdPlacementID);
    }
}

void PlacementAdController::OnPlacementFinished(const std::string& placementId, SecondaryAdNetwork::ShowResult result)
{
    // Interstitials finish here too, and must not be taken for a watched video that earns a
    // reward.
    if (placementId != settings.rewardedVideoAdPlacementID)
    {
        return;
    }
    if (AdManager* manager = adManager.load())
    {
        // Any result but Finished counts as unwatched, which for a revive offer still open ends
        // the level.
        manager->OnRewardedVideoClosed(result == SecondaryAdNetwork::ShowResult::Finished);
    }
}

} // namespace Lumora
