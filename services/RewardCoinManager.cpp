#include "services/RewardCoinManager.h"

#include "engine/Ref.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/EasyType.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace Engine;

namespace Lumora
{

namespace
{
constexpr float RunTime = 0.5f;

CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }

void PlayRewardedSound()
{
    SoundManager* sound = ServicesManager::Instance()->SoundManager();
    sound->PlayOneSound(sound->rewarded);
}

// Frame progress of a count: capped at 1 so the last frame writes the end value and no more.
float Progress(float t) { return std::min(t / RunTime, 1.0f); }

// Coins the player earned or spent are stored and handed to the writer in the frame they are
// granted or charged, so a game killed during the count loses none of them.
std::int64_t StoreAndCommit(std::int64_t change)
{
    CoinManager& coins = Coins();
    const int before = coins.TotalCoins();
    coins.SetTotalCoins(CoinManager::SaturatingAdd(before, change));
    World::Current().Settings().Commit();
    return static_cast<std::int64_t>(coins.TotalCoins()) - before;
}

// The part of a grant or charge a count has not rolled into the displays yet. Whatever ends the
// count (its last frame, or the routine being dropped), the displays get it all back.
class HeldBack
{
  public:
    explicit HeldBack(std::int64_t change) : coins(Component::RefTo(&Coins())), held(change)
    {
        coins->HoldBackFromShown(held);
    }
    ~HeldBack() { Set(0); }
    HeldBack(const HeldBack&) = delete;
    HeldBack& operator=(const HeldBack&) = delete;

    void Set(std::int64_t now)
    {
        if (CoinManager* c = coins.Get())
        {
            c->HoldBackFromShown(now - held);
        }
        held = now;
    }

  private:
    Ref<CoinManager> coins;
    std::int64_t held;
};
} // namespace

int RewardCoinManager::CountedValue(int start, int end, float p)
{
    if (p >= 1.0f)
    {
        // A float cannot hold every large balance, so the last frame writes the end itself.
        return end;
    }
    const float f = EasyType::EaseOutQuad(p);
    const float span = static_cast<float>(static_cast<std::int64_t>(end) - static_cast<std::int64_t>(start));
    const float value = static_cast<float>(start) + span * f;
    // The float nearest a balance at the edge of the range can lie just outside it.
    constexpr float Lowest = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float Beyond = 2147483648.0f;
    if (value >= Beyond)
    {
        return std::numeric_limits<int>::max();
    }
    if (value <= Lowest)
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value); // cut toward zero
}

void RewardCoinManager::RewardTotalCoins(int amount, float delay)
{
    StartCoroutine(CRRewardingTotalCoins(StoreAndCommit(amount), delay));
}

void RewardCoinManager::RemoveTotalCoins(float delay, int amount)
{
    StartCoroutine(CRRemovingTotalCoins(delay, StoreAndCommit(-static_cast<std::int64_t>(amount))));
}

void RewardCoinManager::RewardCollectedCoins(int amount, float delay)
{
    StartCoroutine(CRRewardingCollectedCoins(amount, delay));
}

void RewardCoinManager::RemoveCollectedCoins(float delay) { StartCoroutine(CRRemoveCollectedCoins(delay)); }

// The balance is already stored; the count rolls only what the displays show. Their start is
// read after the pause, so coins that arrive meanwhile are counted from.
Routine RewardCoinManager::CRRewardingTotalCoins(std::int64_t stored, float delay)
{
    PlayRewardedSound();
    return CRCountingShownTotal(stored, delay);
}

Routine RewardCoinManager::CRRemovingTotalCoins(float delay, std::int64_t stored)
{
    return CRCountingShownTotal(stored, delay);
}

// `stored` is the change the balance took (negative for a charge).
Routine RewardCoinManager::CRCountingShownTotal(std::int64_t stored, float delay)
{
    HeldBack held(stored);
    co_await WaitForSeconds(delay);
    float t = 0.0f;
    const int start = Coins().ShownTotalCoins();
    const int end = CoinManager::SaturatingAdd(start, stored);
    while (t < RunTime)
    {
        t += Time::DeltaTime();
        held.Set(static_cast<std::int64_t>(end) - CountedValue(start, end, Progress(t)));
        co_await WaitForNextFrame();
    }
}

Routine RewardCoinManager::CRRewardingCollectedCoins(int amount, float delay)
{
    PlayRewardedSound();
    co_await WaitForSeconds(delay);
    float t = 0.0f;
    const int start = Coins().CollectedCoins();
    const int end = CoinManager::SaturatingAdd(start, amount);
    while (t < RunTime)
    {
        t += Time::DeltaTime();
        Coins().SetCollectedCoins(CountedValue(start, end, Progress(t)));
        co_await WaitForNextFrame();
    }
}

Routine RewardCoinManager::CRRemoveCollectedCoins(float delay)
{
    co_await WaitForSeconds(delay);
    float t = 0.0f;
    const int start = Coins().CollectedCoins();
    const int end = 0;
    while (t < RunTime)
    {
        t += Time::DeltaTime();
        Coins().SetCollectedCoins(CountedValue(start, end, Progress(t)));
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
