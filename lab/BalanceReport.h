#pragma once

#include "lab/BalanceFlags.h"
#include "lab/BalanceRun.h"

#include <optional>
#include <string>
#include <vector>

namespace Lumora
{

// The balance report: one HTML file that opens offline in any browser. The charting library is
// copied into it whole, as is the table, so it makes no request of any kind.
class BalanceReport
{
  public:
    struct Input
    {
        std::string dataLabel;
        std::vector<LevelRow> rows;
        std::vector<LevelFlag> flags;
        // The second data folder, when one was given.
        std::string compareLabel;
        std::optional<std::vector<LevelRow>> compareRows;
        std::vector<LevelFlag> compareFlags;
        int levelsFrom = 0;
        int levelsTo = 0;
        int runs = 0;
        std::uint64_t seed = 0;
    };

    // `chartLibrary` is the text of the charting library's browser build.
    static std::string Html(const Input& input, const std::string& chartLibrary);

    // The flags as the report lists them, for scripts.
    static std::string FlagsJson(const std::vector<LevelFlag>& flags);
};

} // namespace Lumora
