/*
 * Pins down the two coin counters of CoinManager: the total, which is kept in the world's settings
 * under TOTALCOINS, and the collected coins, which stay in memory. Tests change a counter through
 * the manager and compare it with the getter or with the stored setting. Both counters are
 * expected to stop at the ends of the int range.
 */
#include "services/CoinManager.h"

#include "services/ServicesManager.h"
#include "tests/support/LevelFixture.h"

#include <limits>

using namespace Lumora;

namespace
{

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

class CoinManagerTest : public LevelFixture
{
  protected:
    void SetUp() override
    {
        LoadServices();
        Step();
    }

    // Asking for the key tells an absent balance from a stored zero.
    bool Stored() { return world.Settings().HasKey("TOTALCOINS"); }
};

} // namespace

TEST_F(CoinManagerTest, WithNothingStoredTheBalanceIsTheInitialCoinsAndTheFirstChangeStartsFromThem)
{
    Coins().SetInitialCoins(40);
    EXPECT_EQ(Coins().TotalCoins(), 40);
    EXPECT_FALSE(Stored()) << "reading stores nothing";
    Coins().AddTotalCoins(5);
    // 40 initial coins plus 5 make the first stored value; the fallback of -1 would reveal a
    // missing key.
    EXPECT_EQ(world.Settings().GetInt("TOTALCOINS", -1), 45);
    // From now on the stored value counts, whatever the initial coins say.
    Coins().SetInitialCoins(1000);
    EXPECT_EQ(Coins().TotalCoins(), 45);
}

TEST_F(CoinManagerTest, TheBalanceLivesInTheStoredSettingsOnly)
{
    // Written past the manager, so a balance cached inside it would show up as a wrong total.
    world.Settings().SetInt("TOTALCOINS", 250);
    EXPECT_EQ(Coins().TotalCoins(), 250);
    Coins().RemoveTotalCoins(300);
    EXPECT_EQ(Coins().TotalCoins(), -50) << "the balance may go below zero";
    Coins().SetTotalCoins(12);
    EXPECT_EQ(world.Settings().GetInt("TOTALCOINS", -1), 12);
}

TEST_F(CoinManagerTest, BalanceArithmeticStopsAtTheEndsOfThe32BitRange)
{
    struct Case
    {
        const char* what;
        int start;
        // A member pointer lets one table drive both adding and removing.
        void (CoinManager::*change)(int);
        int amount;
        int expected;
    };
    // Removing Min from 0 gives 2147483648, one more than Max, so that case ends at the top
    // although it is a removal.
    const Case cases[] = {
        {"add past the top", Max - 10, &CoinManager::AddTotalCoins, 100, Max},
        {"add the largest amount to the largest balance", Max, &CoinManager::AddTotalCoins, Max, Max},
        {"add exactly to the top", Max - 10, &CoinManager::AddTotalCoins, 10, Max},
        {"remove past the bottom", Min + 10, &CoinManager::RemoveTotalCoins, 100, Min},
        {"remove the smallest amount", 0, &CoinManager::RemoveTotalCoins, Min, Max},
        {"add a negative amount past the bottom", Min, &CoinManager::AddTotalCoins, -1, Min},
        {"ordinary add", 100, &CoinManager::AddTotalCoins, 23, 123},
        {"ordinary remove", 100, &CoinManager::RemoveTotalCoins, 23, 77},
    };
    for (const Case& c : cases)
    {
        Coins().SetTotalCoins(c.start);
        (Coins().*c.change)(c.amount);
        EXPECT_EQ(Coins().TotalCoins(), c.expected) << c.what;
    }
}

TEST_F(CoinManagerTest, CollectedCoinsCountInMemoryAndSaturateToo)
{
    EXPECT_EQ(Coins().CollectedCoins(), 0);
    Coins().AddCollectedCoins(3);
    Coins().RemoveCollectedCoins(1);
    EXPECT_EQ(Coins().CollectedCoins(), 2);
    EXPECT_FALSE(Stored());
    // One step beyond either end is enough to tell holding from wrapping: Max + 1 would wrap to
    // Min, and Min - 1 to Max.
    Coins().SetCollectedCoins(Max);
    Coins().AddCollectedCoins(1);
    EXPECT_EQ(Coins().CollectedCoins(), Max);
    Coins().SetCollectedCoins(Min);
    Coins().RemoveCollectedCoins(1);
    EXPECT_EQ(Coins().CollectedCoins(), Min);
    Coins().ResetCollectedCoins();
    EXPECT_EQ(Coins().CollectedCoins(), 0);
}
