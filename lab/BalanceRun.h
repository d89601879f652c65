#pragma once

#include "lab/LevelTrial.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumora
{

class DesignerData;

// One row of the balance table: every run of one tier on one level, summed up.
struct LevelRow
{
    int level = 0;
    std::string tier;
    int runs = 0;
    int attempts = 0;
    int wins = 0;
    // The chance that one attempt completes the level.
    double completionRate = 0.0;
    // The share of players who completed it within LevelTrial::MaxAttempts attempts.
    double wonShare = 0.0;
    // Attempts until a win, of the players who won; empty when none did.
    std::optional<double> attemptsMean;
    std::optional<double> attemptsP90;
    // Seconds of a completed attempt (the level's length); empty when none completed.
    std::optional<double> secondsMean;
    // Means per attempt.
    double platformsMean = 0.0;
    double movingPlatformsMean = 0.0;
    double coinsPlacedMean = 0.0;
    double coinsCollectedMean = 0.0;
    double recoloursMean = 0.0;
    // All falls of all attempts, by the shape and size of the platform missed.
    std::array<int, LevelTrialResult::ShapeSizes> falls{};
    int fallsTotal = 0;
};

// Plays levels [from, to] `runs` times per skill tier on a pool of threads. Every run is a
// LevelTrial of its own with a seed made from (seed, level, tier, run), and rows are summed in
// a fixed order, so the table is the same for any number of threads.
class BalanceRun
{
  public:
    struct Settings
    {
        int levelsFrom = 1;
        int levelsTo = 1;
        int runs = 1;
        std::uint64_t seed = 1;
        // 0: one per core.
        int threads = 0;
    };
    // Called now and then from the calling thread with the runs done and the runs in all.
    using Progress = std::function<void(long done, long total)>;

    // Rows ordered by level, then by tier from the weakest.
    static std::vector<LevelRow> Play(std::shared_ptr<const Lumora::DesignerData> data, const Settings& settings,
                                      const Progress& progress = nullptr);

    // The seed of one run.
    static std::uint64_t RunSeed(std::uint64_t seed, int level, int tier, int run);
};

} // namespace Lumora
