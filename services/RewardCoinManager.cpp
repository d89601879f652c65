#include "services/RewardCoinManager.h"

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

// A count of the total ends on coins the player earned or spent: written at once, not with the
// next batch.
void CommitTotal() { World::Current().Settings().Commit(); }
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
    StartCoroutine(CRRewardingTotalCoins(amount, delay));
}

void RewardCoinManager::RemoveTotalCoins(float delay, int amount)
{
    StartCoroutine(CRRemovingTotalCoins(delay, amount));
}

void RewardCoinManager::RewardCollectedCoins(int amount, float delay)
{
    StartCoroutine(CRRewardingCollectedCoins(amount, delay));
}

void RewardCoinManager::RemoveCollectedCoins(float delay) { StartCoroutine(CRRemoveCollectedCoins(delay)); }

// The start is read after the pause, so coins that arrive meanwhile are counted from.
Routine RewardCoinManager::CRRewardingTotalCoins(int amount, float delay)
{
    PlayRewardedSound();
    co_await WaitForSeconds(delay);
    float t = 0.0f;
    const int start = Coins().TotalCoins();
    const int end = CoinManager::SaturatingAdd(start, amount);
    while (t < RunTime)
    {
        t += Time::DeltaTime();
        Coins().SetTotalCoins(CountedValue(start, end, Progress(t)));
        co_await WaitForNextFrame();
    }
    CommitTotal();
}

Routine RewardCoinManager::CRRemovingTotalCoins(float delay, int amount)
{
    co_await WaitForSeconds(delay);
    float t = 0.0f;
    const int start = Coins().TotalCoins();
    const int end = CoinManager::SaturatingAdd(start, -static_cast<std::int64_t>(amount));
    while (t < RunTime)
    {
        t += Time::DeltaTime();
        Coins().SetTotalCoins(CountedValue(start, end, Progress(t)));
        co_await WaitForNextFrame();
    }
    CommitTotal();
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
