/*
 * Keeps the stored total and the collected coins, passing sums and differences through
 * SaturatingAdd; the total is read from and written to the settings on each call, with no copy
 * held here.
 */
#include "services/CoinManager.h"

#include "engine/World.h"

#include <algorithm>
#include <limits>

namespace Lumora
{

int CoinManager::SaturatingAdd(int a, std::int64_t b)
{
    // Widened before adding, so 2147483647 + 10 is formed exactly and then clamped back to
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int CoinManager::TotalCoins() const { return Engine::World::Current().Settings().GetInt(PPK_TOTALCOINS, initialCoins); }

// With 150 stored and 50 of it held back, this gives 100.
int CoinManager::ShownTotalCoins() const { return SaturatingAdd(TotalCoins(), -heldBack); }

void CoinManager::StoreTotalCoins(int amount) { Engine::World::Current().Settings().SetInt(PPK_TOTALCOINS, amount); }

void CoinManager::AddTotalCoins(int amount) { StoreTotalCoins(SaturatingAdd(TotalCoins(), amount)); }

void CoinManager::RemoveTotalCoins(int amount)
{
    // Widened before the sign flips, as the lowest int has no positive counterpart.
    StoreTotalCoins(SaturatingAdd(TotalCoins(), -static_cast<std::int64_t>(amount)));
}

void CoinManager::SetTotalCoins(int amount) { StoreTotalCoins(amount); }

void CoinManager::AddCollectedCoins(int amount) { collectedCoins = SaturatingAdd(collectedCoins, amount); }

void CoinManager::RemoveCollectedCoins(int amount)
{
    collectedCoins = SaturatingAdd(collectedCoins, -static_cast<std::int64_t>(amount));
}

void CoinManager::SetCollectedCoins(int amount) { collectedCoins = amount; }

} // namespace Lumora
