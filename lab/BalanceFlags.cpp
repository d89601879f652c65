/*
 * Finds the levels that play too hard and gathers hints about why. Find compares each level's
 * failure share with that of the levels beside it, tier by tier, and also catches levels that
 * nobody completes. Only a level with such a reason is looked up in the design data for hard
 * settings and gets its most frequent falls added. The flags come out in rising level order,
 * because the rows are grouped in an ordered map.
 */
#include "lab/BalanceFlags.h"

#include "gameplay/LerpTypeNames.h"
#include "lab/BalanceTable.h"
#include "scenes/DesignerData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace Lumora
{

namespace
{
// The format must take exactly one double. Text beyond 31 characters is cut, and "%g" drops
// trailing zeros, so 4.0 reads "4".
std::string Fixed(double value, const char* format = "%.2f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool Elastic(LerpType type)
{
    return type == LerpType::EaseInElastic || type == LerpType::EaseOutElastic || type == LerpType::EaseInOutElastic;
}

// The traits of a record's groups that make a level hard, at the hard end of what the check
// allows: a wide spread of positions, much and fast sliding, elastic easing, small platforms and
// long jumps.
std::vector<std::string> HardTraits(const DesignerData& data, int level)
{
    std::vector<std::string> traits;
    for (std::size_t r = 0; r < data.levels.size(); ++r)
    {
        const LevelConfig& record = data.levels[r];
        // The upper bound is exclusive: a record from 10 to 20 covers level 19 but not 20.
        if (level < record.MinLevel() || level >= record.MaxLevel())
        {
            continue;
        }
        const auto& groups = record.ListPlatformConfig();
        for (std::size_t g = 0; g < groups.size(); ++g)
        {
            const PlatformConfig& group = groups[g];
            std::vector<std::string> hard;
            // The width of the range counts, not its place: -2 to 2 qualifies just as 0 to 4 does.
            if (group.MaxXAxisDevitation() - group.MinXAxisDevitation() >= 4.0f)
            {
                hard.push_back("minXAxisDevitation " + Fixed(group.MinXAxisDevitation(), "%g") +
                               ", maxXAxisDevitation " + Fixed(group.MaxXAxisDevitation(), "%g"));
            }
            if (group.MovingPlatformFrequency() >= 0.5f)
            {
                hard.push_back("movingPlatformFrequency " + Fixed(group.MovingPlatformFrequency(), "%g"));
            }
            // Speed and easing matter only where some platforms move, so a group with a frequency
            // of zero isn't blamed for them.
            if (group.MovingPlatformFrequency() > 0.0f && group.MovingSpeed() >= 5.0f)
            {
                hard.push_back("movingSpeed " + Fixed(group.MovingSpeed(), "%g"));
            }
            if (group.MovingPlatformFrequency() > 0.0f && Elastic(group.LerpType()))
            {
                hard.push_back(std::string("lerpType ") + LerpTypeName(group.LerpType()));
            }
            if (group.PlatformSize() == PlatformSize::SMALL)
            {
                hard.push_back("platformSize SMALL");
            }
            if (group.PlatformDistance() >= 6.0f)
            {
                hard.push_back("platformDistance " + Fixed(group.PlatformDistance(), "%g"));
            }
            if (!hard.empty())
            {
                // Indexes start at zero, so the third group of the first record begins
                // "/levels/0/listPlatformConfig/2: ".
                std::string line = "/levels/" + std::to_string(r) + "/listPlatformConfig/" + std::to_string(g) + ": ";
                for (std::size_t i = 0; i < hard.size(); ++i)
                {
                    line += (i == 0 ? "" : "; ") + hard[i];
                }
                traits.push_back(line);
            }
        }
        // The first record that covers the level settles it, even when none of its groups is hard;
        // later records that overlap are not read.
        break;
    }
    return traits;
}
} // namespace

std::vector<LevelFlag> BalanceFlags::Find(const std::vector<LevelRow>& rows, const DesignerData& data)
{
    // Rows by level, and the difficulty (the share of failed attempts) of each level and tier.
    std::map<int, std::vector<const LevelRow*>> byLevel;
    std::map<std::pair<std::string, int>, double> difficulty;
    for (const LevelRow& row : rows)
    {
        byLevel[row.level].push_back(&row);
        // The completion rate is a fraction: 0.7 completed becomes a difficulty of 0.3. A second
        // row for the same tier and level would replace the first here.
        difficulty[{row.tier, row.level}] = 1.0 - row.completionRate;
    }

    std::vector<LevelFlag> flags;
    for (const auto& [level, levelRows] : byLevel)
    {
        LevelFlag flag;
        flag.level = level;
        const bool anyWin =
            std::any_of(levelRows.begin(), levelRows.end(), [](const LevelRow* r) { return r->wins > 0; });
        if (!anyWin)
        {
            flag.reasons.push_back("no tier completes it");
        }
        for (const LevelRow* row : levelRows)
        {
            double sum = 0.0;
            int count = 0;
            // Neighbours are compared within the same tier. A level at the end of the played range
            // has just one, and a level played alone has none and skips the jump test.
            for (const int neighbour : {level - 1, level + 1})
            {
                if (const auto it = difficulty.find({row->tier, neighbour}); it != difficulty.end())
                {
                    sum += it->second;
                    ++count;
                }
            }
            const double own = 1.0 - row->completionRate;
            // The count is tested first, which avoids dividing by zero. With 0.60 failing here and
            // 0.20 and 0.30 beside it, the mean is 0.25 and the jump 0.35, a difference in shares
            // and not a ratio. A level without wins already has its reason, so no jumps are added
            // to it.
            if (count > 0 && anyWin && own - sum / count >= JumpThreshold)
            {
                flag.reasons.push_back("harder than its neighbours for " + row->tier + ": " +
                                       Fixed(own * 100.0, "%.0f") + "% of attempts fail, against " +
                                       Fixed(sum / count * 100.0, "%.0f") + "% beside it");
            }
        }
        if (flag.reasons.empty())
        {
            continue;
        }
        flag.hardFields = HardTraits(data, level);
        // The platforms the players fell from most, over every tier.
        std::array<int, LevelTrialResult::ShapeSizes> falls{};
        for (const LevelRow* row : levelRows)
        {
            for (std::size_t k = 0; k < falls.size(); ++k)
            {
                falls[k] += row->falls[k];
            }
        }
        // Sorts indexes instead of the counts, since the index is needed afterwards to name the
        // shape and size.
        std::vector<int> order(falls.size());
        for (std::size_t k = 0; k < order.size(); ++k)
        {
            order[k] = static_cast<int>(k);
        }
        // The stable sort leaves equal counts in index order, so the same rows give the same text.
        std::stable_sort(order.begin(), order.end(),
                         [&falls](int a, int b)
                         { return falls[static_cast<std::size_t>(a)] > falls[static_cast<std::size_t>(b)]; });
        std::string most;
        // At most three are named, stopping at the first zero, after which the sorted counts are
        // all zero. Counts of 5, 0, 9 and 2 name indexes 2, 0 and 3.
        for (std::size_t i = 0; i < 3 && falls[static_cast<std::size_t>(order[i])] > 0; ++i)
        {
            most += (most.empty() ? "" : ", ") + BalanceTable::ShapeSizeName(order[i]) + " " +
                    std::to_string(falls[static_cast<std::size_t>(order[i])]);
        }
        if (!most.empty())
        {
            flag.hardFields.push_back("most falls: " + most);
        }
        flags.push_back(std::move(flag));
    }
    return flags;
}

} // namespace Lumora
