#pragma once

#include "lab/BalanceRun.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Lumora
{

// The balance table as files: one row per level and tier, as CSV for a spreadsheet and as JSON
// for scripts and the report. Numbers that have no value (no player won) are empty in the CSV
// and null in the JSON.
class BalanceTable
{
  public:
    // "SQUARE_SMALL" and so on, in the order of LevelTrialResult::ShapeSizeIndex.
    static std::string ShapeSizeName(int index);
    static std::string Csv(const std::vector<LevelRow>& rows);
    static nlohmann::json Json(const std::vector<LevelRow>& rows);
};

} // namespace Lumora
