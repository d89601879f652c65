/*
 * Replaces the whole reward table with the one handed in.
 */
#include "services/DailyRewardManager.h"

namespace Lumora
{

void DailyRewardManager::SetDailyRewardItems(std::vector<DailyRewardItem> items)
{
    dailyRewardItems = std::move(items);
}

} // namespace Lumora
