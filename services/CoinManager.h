#pragma once

#include "engine/Behaviour.h"
#include "services/StoredSettingsKey.h"

#include <cstdint>

namespace Lumora
{

// The player's coin balance (kept only in the stored settings) and the coins picked up in the
// current level run (memory only). While a count rolls, the displays show the balance less what
// the count has yet to roll in.
class CoinManager : public Engine::Behaviour
{
  public:
    int TotalCoins() const;
    void AddTotalCoins(int amount);
    void RemoveTotalCoins(int amount);
    void SetTotalCoins(int amount);
    // The balance as the coin displays show it: a grant or charge is stored at once, and the
    // part a count has not rolled in yet is held back from the displays.
    int ShownTotalCoins() const;
    // Moves how much of the balance the displays hold back (negative for a charge not yet
    // counted down); a count gives back all it held back by its end.
    void HoldBackFromShown(std::int64_t change) { heldBack += change; }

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
    std::int64_t heldBack = 0;
    int collectedCoins = 0;
};

} // namespace Lumora
