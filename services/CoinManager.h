#pragma once

#include "engine/Behaviour.h"
#include "services/StoredSettingsKey.h"

#include <cstdint>

namespace Lumora
{

// The player's coin balance (kept only in the stored settings) and the coins picked up in the
// current level run (memory only).
class CoinManager : public Engine::Behaviour
{
  public:
    int TotalCoins() const;
    void AddTotalCoins(int amount);
    void RemoveTotalCoins(int amount);
    void SetTotalCoins(int amount);

    int CollectedCoins() const { return collectedCoins; }
    void AddCollectedCoins(int amount);
    void RemoveCollectedCoins(int amount);
    void SetCollectedCoins(int amount);
    void ResetCollectedCoins() { collectedCoins = 0; }

    void SetInitialCoins(int coins) { initialCoins = coins; }

    // Sums and differences of balances stop at the ends of the 32-bit range instead of
    // overflowing, so a huge grant can never turn into a debt.
    static int SaturatingAdd(int a, std::int64_t b);

  private:
    void StoreTotalCoins(int amount);

    static constexpr const char* PPK_TOTALCOINS = StoredSettingsKey::TOTAL_COINS_PPK;
    int initialCoins = 0;
    int collectedCoins = 0;
};

} // namespace Lumora
