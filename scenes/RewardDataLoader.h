#pragma once

#include "services/DailyRewardItem.h"

#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;

// Loads the daily reward calendar (rewards.json of the designer data folder) and checks it. All
// problems are collected in one pass, one line each, in the form DesignerDataLoader uses:
//   data/rewards.json: /dailyRewardItems/2/rewardedCoins: -5 is below 0
// The file holds the days in calendar order, DAY_1 first, at most nine of them:
//   {"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 50}, ...]}
class RewardDataLoader
{
  public:
    explicit RewardDataLoader(std::string dataDir);

    // Reads and checks rewards.json of the folder. True when no problem was found.
    bool Load();
    // Checks the given text as if it were the folder's rewards.json.
    bool LoadText(const std::string& text);

    // The days read; complete only when loading found no problem.
    const std::vector<DailyRewardItem>& Items() const { return items; }
    const std::vector<std::string>& Problems() const { return problems; }

    static constexpr const char* FileName = "rewards.json";

  private:
    void Check(JsonDocument& document);
    bool Finish(const JsonDocument& document);

    std::string dataDir;
    std::string fileLabel;
    std::vector<DailyRewardItem> items;
    std::vector<std::string> problems;
};

} // namespace Lumora
