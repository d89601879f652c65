/*
 * Writes the rows of a balance run as CSV text and as JSON. Both forms pass their fractional
 * values through Number, so they show the same rounded figures. They differ in the gaps: CSV has a
 * column for every platform kind and leaves a missing mean blank, while JSON drops kinds without
 * falls and writes null.
 */
#include "lab/BalanceTable.h"

#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

#include <cstdio>

namespace Lumora
{

namespace
{
// Enough digits to tell the runs apart, few enough to read.
std::string Number(double value)
{
    char text[32];
    // Four significant digits: 0.123456 becomes 0.1235, and 12345.6 becomes 1.235e+04.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string Optional(const std::optional<double>& value) { return value ? Number(*value) : std::string(); }

nlohmann::json OptionalJson(const std::optional<double>& value)
{
    // Going through the text and back gives JSON the CSV's rounding. The page shows null as "-"
    // and leaves a gap in the curve.
    return value ? nlohmann::json(std::stod(Number(*value))) : nlohmann::json(nullptr);
}

nlohmann::json Rounded(double value) { return std::stod(Number(value)); }
} // namespace

// The index counts sizes within a type: if there were three sizes, index 7 would be type 2, size
// 1. The falls array has to be filled in the same order.
std::string BalanceTable::ShapeSizeName(int index)
{
    const auto type = static_cast<PlatformType>(index / PlatformSizeCount);
    const auto size = static_cast<PlatformSize>(index % PlatformSizeCount);
    return std::string(PlatformTypeName(type)) + "_" + PlatformSizeName(size);
}

std::string BalanceTable::Csv(const std::vector<LevelRow>& rows)
{
    // The names must stay in the order in which the loop below writes the values. Nothing is
    // quoted, so tier names must not contain commas.
    std::string out = "level,tier,runs,attempts,completion_rate,won_share,attempts_mean,attempts_p90,seconds_mean,"
                      "platforms_mean,moving_platforms_mean,coins_placed_mean,coins_collected_mean,recolours_mean,"
                      "falls";
    for (int k = 0; k < LevelTrialResult::ShapeSizes; ++k)
    {
        out += ",falls_" + ShapeSizeName(k);
    }
    out += '\n';
    for (const LevelRow& r : rows)
    {
        out += std::to_string(r.level) + ',' + r.tier + ',' + std::to_string(r.runs) + ',' +
               std::to_string(r.attempts) + ',' + Number(r.completionRate) + ',' + Number(r.wonShare) + ',' +
               Optional(r.attemptsMean) + ',' + Optional(r.attemptsP90) + ',' + Optional(r.secondsMean) + ',' +
               Number(r.platformsMean) + ',' + Number(r.movingPlatformsMean) + ',' + Number(r.coinsPlacedMean) + ',' +
               Number(r.coinsCollectedMean) + ',' + Number(r.recoloursMean) + ',' + std::to_string(r.fallsTotal);
        for (const int falls : r.falls)
        {
            out += ',' + std::to_string(falls);
        }
        out += '\n';
    }
    return out;
}

nlohmann::json BalanceTable::Json(const std::vector<LevelRow>& rows)
{
    nlohmann::json out = nlohmann::json::array();
    for (const LevelRow& r : rows)
    {
        // An explicit object, so a row without falls gives {}; the page lists its keys and would
        // fail on null.
        nlohmann::json falls = nlohmann::json::object();
        for (int k = 0; k < LevelTrialResult::ShapeSizes; ++k)
        {
            // Kinds left out count as 0 in the page, and its falls chart shows only kinds that
            // some column missed.
            if (r.falls[static_cast<std::size_t>(k)] > 0)
            {
                falls[ShapeSizeName(k)] = r.falls[static_cast<std::size_t>(k)];
            }
        }
        // The page's script looks these keys up by name for its curves and its level table.
        out.push_back({{"level", r.level},
                       {"tier", r.tier},
                       {"runs", r.runs},
                       {"attempts", r.attempts},
                       {"completion_rate", Rounded(r.completionRate)},
                       {"won_share", Rounded(r.wonShare)},
                       {"attempts_mean", OptionalJson(r.attemptsMean)},
                       {"attempts_p90", OptionalJson(r.attemptsP90)},
                       {"seconds_mean", OptionalJson(r.secondsMean)},
                       {"platforms_mean", Rounded(r.platformsMean)},
                       {"moving_platforms_mean", Rounded(r.movingPlatformsMean)},
                       {"coins_placed_mean", Rounded(r.coinsPlacedMean)},
                       {"coins_collected_mean", Rounded(r.coinsCollectedMean)},
                       {"recolours_mean", Rounded(r.recoloursMean)},
                       {"falls", r.fallsTotal},
                       {"falls_by_platform", falls}});
    }
    return out;
}

} // namespace Lumora
