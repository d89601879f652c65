#pragma once

#include "engine/Behaviour.h"
#include "services/DailyRewardItem.h"

#include <vector>

namespace Lumora
{

// The daily reward table, in calendar order, held with the other long-lived services so the
// calendar panel reads the same days in every scene.
class DailyRewardManager : public Engine::Behaviour
{
  public:
    const std::vector<DailyRewardItem>& DailyRewardItems() const { return dailyRewardItems; }
    void SetDailyRewardItems(std::vector<DailyRewardItem> items);

  private:
    std::vector<DailyRewardItem> dailyRewardItems;
};

} // namespace Lumora
