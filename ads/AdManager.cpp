#include "ads/AdManager.h"

#include "ads/AdmobController.h"
#include "ads/PlacementAdController.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "screens/SceneName.h"
#include "services/CoinManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"

using namespace Engine;

namespace Lumora
{

// The counters, banner choice and first loads are taken from these values once, in Start; delays,
// reward bounds and network lists are read again at each use.
void AdManager::SetSettings(const Settings& value) { settings = value; }

void AdManager::SetControllers(AdmobController* admob, PlacementAdController* placement)
{
    admobController = admob;
    placementAdController = placement;
    if (admob != nullptr)
    {
        admob->SetAdManager(this);
    }
    if (placement != nullptr)
    {
        placement->SetAdManager(this);
    }
}

void AdManager::OnEnable()
{
    // The subscription is keyed by this object so that OnDisable can remove it; the lambda holds a
    // bare pointer and must not outlive the object.
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { GameManager_GameStateChanged(state); });
}

void AdManager::OnDisable() { IngameManager::GameStateChanged.Unsubscribe(this); }

void AdManager::Start()
{
    // Counter i belongs to rule i; the state handler relies on both lists having the same order.
    for (const InterstitialAdConfig& rule : settings.listShowInterstitialAdConfig)
    {
        listShowAdCount.push_back(rule.GameStateCountForShowingAd);
    }

    // One banner for the whole run, never hidden.
    if (settings.bannerAdType == BannerAdType::ADMOB && admobController != nullptr)
    {
        admobController->LoadAndShowBanner(settings.showingBannerAdDelay);
    }
    else if (settings.bannerAdType == BannerAdType::PLACEMENT && placementAdController != nullptr)
    {
        placementAdController->ShowBanner(settings.showingBannerAdDelay);
    }

    // The primary network loads ahead; the second keeps its placements filled by itself.
    if (admobController != nullptr)
    {
        for (const InterstitialAdConfig& rule : settings.listShowInterstitialAdConfig)
        {
            for (InterstitialAdType type : rule.ListInterstitialAdType)
            {
                if (type == InterstitialAdType::ADMOB)
                {
                    admobController->RequestInterstitial();
                }
            }
        }
        for (RewardedAdType type : settings.listRewardedAdType)
        {
            if (type == RewardedAdType::ADMOB)
            {
                admobController->RequestRewardedVideo();
            }
        }
    }
}

void AdManager::GameManager_GameStateChanged(IngameState state)
{
    // Checking both sizes keeps the index valid if the rules were replaced by a shorter list after
    // Start.
    for (std::size_t i = 0; i < listShowAdCount.size() && i < settings.listShowInterstitialAdConfig.size(); ++i)
    {
        const InterstitialAdConfig& rule = settings.listShowInterstitialAdConfig[i];
        if (rule.GameStateForShowingAd != state)
        {
            continue;
        }
        // With a count of 3 the counter goes 3, 2, 1, and the third matching state brings it to 0
        // and tries to show an ad. A count of 1 or less tries at every match.
        if (--listShowAdCount[i] > 0)
        {
            continue;
        }
        // The count starts over before anything is shown: a due interstitial that finds no
        // network ready is lost, not carried to the next occurrence.
        listShowAdCount[i] = rule.GameStateCountForShowingAd;
        ShowInterstitialFor(rule);
    }
}

void AdManager::ShowInterstitialFor(const InterstitialAdConfig& rule)
{
    // List order is priority, and the return after a show keeps one rule from showing two ads.
    for (InterstitialAdType type : rule.ListInterstitialAdType)
    {
        if (type == InterstitialAdType::PLACEMENT && placementAdController != nullptr &&
            placementAdController->IsInterstitialReady())
        {
            placementAdController->ShowInterstitial(rule.ShowAdDelay);
            return;
        }
        // Asking the primary network starts a new load when it has nothing ready.
        if (type == InterstitialAdType::ADMOB && admobController != nullptr && admobController->IsInterstitialReady())
        {
            admobController->ShowInterstitial(rule.ShowAdDelay);
            return;
        }
    }
}

// On true, readyAdType holds the network for ShowRewardedVideoAd; on false it keeps its earlier
// value, so the show call belongs after a check that returned true.
bool AdManager::IsRewardedVideoAdReady()
{
    for (RewardedAdType type : settings.listRewardedAdType)
    {
        if (type == RewardedAdType::PLACEMENT && placementAdController != nullptr &&
            placementAdController->IsRewardedVideoReady())
        {
            readyAdType = type;
            return true;
        }
        if (type == RewardedAdType::ADMOB && admobController != nullptr && admobController->IsRewardedVideoReady())
        {
            readyAdType = type;
            return true;
        }
    }
    return false;
}

void AdManager::ShowRewardedVideoAd()
{
    // The offer on screen now is what the video pays for: the title screen's free coins, the
    // level's revive offer, else its end screen's double coins.
    IngameManager* level = IngameManager::Instance();
    if (World::Current().ActiveScene().Name() == SceneName::Home)
    {
        showingFor = RewardedVideoFor::FreeCoins;
        showingForLevel.Reset();
    }
    else
    {
        showingFor = level != nullptr && level->IngameState() == Ingame_Revive ? RewardedVideoFor::Revive
                                                                               : RewardedVideoFor::DoubleCoins;
        showingForLevel = level != nullptr ? level->GetGameObject().SelfRef() : nullptr;
    }
    if (readyAdType == RewardedAdType::ADMOB && admobController != nullptr)
    {
        admobController->ShowRewardedVideo(settings.showingRewardedVideoAdDelay);
    }
    else if (readyAdType == RewardedAdType::PLACEMENT && placementAdController != nullptr)
    {
        placementAdController->ShowRewardedVideo(settings.showingRewardedVideoAdDelay);
    }
}

void AdManager::OnRewardedVideoClosed(bool isFinishedVideo)
{
    // The outcome is in place before the flag that announces it.
    isRewarded.store(isFinishedVideo, std::memory_order_release);
    isCalledback.store(true, std::memory_order_release);
}

bool AdManager::OfferStillOpen(RewardedVideoFor offer, const IngameManager* level) const
{
    const std::string& scene = World::Current().ActiveScene().Name();
    if (offer == RewardedVideoFor::FreeCoins)
    {
        return scene == SceneName::Home;
    }
    if (offer == RewardedVideoFor::Nothing || scene != SceneName::Ingame || level == nullptr ||
        showingForLevel.Get() != &level->GetGameObject())
    {
        return false;
    }
    const IngameState state = level->IngameState();
    if (offer == RewardedVideoFor::Revive)
    {
        return state == Ingame_Revive;
    }
    return state == Ingame_CompletedLevel || state == Ingame_GameOver;
}

void AdManager::Update()
{
    if (!isCalledback.exchange(false, std::memory_order_acq_rel))
    {
        return;
    }
    const RewardedVideoFor offer = showingFor;
    showingFor = RewardedVideoFor::Nothing;
    IngameManager* level = IngameManager::Instance();
    if (!OfferStillOpen(offer, level))
    {
        // The offer ended while the video came up (the revive count ran out, the level was
        // left): the video pays nothing, and nothing else in its place.
        showingForLevel.Reset();
        return;
    }
    showingForLevel.Reset();
    ServicesManager* services = ServicesManager::Instance();
    RewardCoinManager* coins = services != nullptr ? services->RewardCoinManager() : nullptr;

    if (isRewarded.load(std::memory_order_acquire))
    {
        if (offer == RewardedVideoFor::FreeCoins)
        {
            // The daily reward's free coins: a whole multiple of 5 in the designer's range.
            const int amount = Random::Range(settings.minRewardedCoins, settings.maxRewardedCoins) / 5 * 5;
            if (GameTrace::Enabled())
            {
                GameTrace::Emit("ad_reward", {{"reward", std::string("free_coins")}, {"coins", amount}});
            }
            if (coins != nullptr)
            {
                coins->RewardTotalCoins(amount, settings.rewardDelay);
            }
        }
        else if (offer == RewardedVideoFor::Revive)
        {
            if (GameTrace::Enabled())
            {
                GameTrace::Emit("ad_reward", {{"reward", std::string("revive")}, {"coins", 0}});
            }
            level->SetContinueGame();
        }
        else
        {
            // The end of level's double coins: the collected coins are granted a second time.
            const int collected = services != nullptr && services->CoinManager() != nullptr
                                      ? services->CoinManager()->CollectedCoins()
                                      : 0;
            if (GameTrace::Enabled())
            {
                GameTrace::Emit("ad_reward", {{"reward", std::string("double_coins")}, {"coins", collected}});
            }
            if (coins != nullptr)
            {
                coins->RewardCollectedCoins(collected, settings.rewardDelay);
            }
        }
    }
    else if (offer == RewardedVideoFor::Revive)
    {
        // A video left before its end loses the revive offer.
        level->GameOver();
    }
}

} // namespace Lumora
