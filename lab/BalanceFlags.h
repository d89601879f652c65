#pragma once

#include "lab/BalanceRun.h"

#include <string>
#include <vector>

namespace Lumora
{

class DesignerData;

// A level the report puts at the top: no tier completes it, or it is much harder than the
// levels beside it for some tier.
struct LevelFlag
{
    int level = 0;
    // Why it is flagged, one sentence each.
    std::vector<std::string> reasons;
    // What in the level's record makes it hard ("/levels/2/listPlatformConfig/0: x from -3 to 3"),
    // then the platforms most fallen from.
    std::vector<std::string> hardFields;
};

class BalanceFlags
{
  public:
    // A level is harder than its neighbours when a tier fails an attempt at it this much more
    // often (on a scale of 0 to 1) than at the levels just before and after it on average.
    static constexpr double JumpThreshold = 0.3;

    static std::vector<LevelFlag> Find(const std::vector<LevelRow>& rows, const Lumora::DesignerData& data);
};

} // namespace Lumora
