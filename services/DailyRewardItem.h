#pragma once

#include "services/DayItem.h"

namespace Lumora
{

// One day of the reward table and the coins it grants.
class DailyRewardItem
{
  public:
    DailyRewardItem() = default;
    DailyRewardItem(DayItem day, int coins) : dayItem(day), rewardedCoins(coins) {}

    DayItem GetDayItem() const { return dayItem; }
    int GetRewardedCoins() const { return rewardedCoins; }

  private:
    DayItem dayItem = DayItem::DAY_1;
    int rewardedCoins = 0;
};

} // namespace Lumora
