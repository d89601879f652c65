/*
 * Plays every combination of level, tier and run on a pool of threads and sums the results into
 * table rows. Play gives each run a job number; workers draw numbers from a shared counter and
 * store each result in the slot of that number. Which thread plays a job therefore affects neither
 * its seed nor its place. After all workers have joined, the calling thread alone passes each
 * block of slots to Summarise.
 */
#include "lab/BalanceRun.h"

#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace Lumora
{

namespace
{
// Each step can be undone, so different inputs always give different outputs.
std::uint64_t Mix(std::uint64_t x)
{
    // splitmix64's finaliser: neighbouring levels and runs get unrelated seeds.
    x += 0x9E3779B97F4A7C15ULL;
    // Unsigned multiplication wraps at 64 bits by definition, so the result is the same on every
    // platform.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Reads `runs` results in a row from the pointer, which must all belong to this level and tier.
LevelRow Summarise(int level, const std::string& tier, const LevelTrialResult* results, int runs)
{
    LevelRow row;
    row.level = level;
    row.tier = tier;
    row.runs = runs;
    std::vector<int> winAttempts;
    double winSeconds = 0.0;
    long platforms = 0;
    long moving = 0;
    long placed = 0;
    long collected = 0;
    long recolours = 0;
    for (int i = 0; i < runs; ++i)
    {
        const LevelTrialResult& r = results[i];
        row.attempts += r.attempts;
        if (r.won)
        {
            ++row.wins;
            winAttempts.push_back(r.attempts);
            winSeconds += r.winSeconds;
        }
        platforms += r.platforms;
        moving += r.movingPlatforms;
        placed += r.coinsPlaced;
        collected += r.coinsCollected;
        recolours += r.recolours;
        for (std::size_t k = 0; k < r.falls.size(); ++k)
        {
            row.falls[k] += r.falls[k];
            row.fallsTotal += r.falls[k];
        }
    }
    // At least 1, so that no division below is by zero; as a double it also keeps wins / attempts
    // from being an integer division.
    const double attempts = std::max(1, row.attempts);
    // A won run counts as one completed attempt. Wins after 2 and 4 attempts and a loss after 10
    // give 2 / 16 = 0.125 here, a wonShare of 2 / 3 and an attemptsMean of 3.
    row.completionRate = row.wins / attempts;
    row.wonShare = runs > 0 ? static_cast<double>(row.wins) / runs : 0.0;
    if (!winAttempts.empty())
    {
        double sum = 0.0;
        for (const int a : winAttempts)
        {
            sum += a;
        }
        row.attemptsMean = sum / static_cast<double>(winAttempts.size());
        // The nearest rank: the attempts that nine in ten winners needed at most.
        std::sort(winAttempts.begin(), winAttempts.end());
        // With 15 winners, 0.9 * 15 = 13.5 rounds up to 14, so index 13 is read; a single winner
        // gives index 0.
        const std::size_t rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(winAttempts.size()))) - 1;
        row.attemptsP90 = winAttempts[rank];
        row.secondsMean = winSeconds / static_cast<double>(winAttempts.size());
    }
    row.platformsMean = static_cast<double>(platforms) / attempts;
    row.movingPlatformsMean = static_cast<double>(moving) / attempts;
    row.coinsPlacedMean = static_cast<double>(placed) / attempts;
    row.coinsCollectedMean = static_cast<double>(collected) / attempts;
    row.recoloursMean = static_cast<double>(recolours) / attempts;
    return row;
}
} // namespace

// Mixing after each part keeps level 1, tier 2 apart from level 2, tier 1. The range and the
// number of runs play no part, so a level replayed alone gets the same seeds.
std::uint64_t BalanceRun::RunSeed(std::uint64_t seed, int level, int tier, int run)
{
    std::uint64_t x = Mix(seed);
    x = Mix(x ^ static_cast<std::uint64_t>(level));
    x = Mix(x ^ static_cast<std::uint64_t>(tier));
    return Mix(x ^ static_cast<std::uint64_t>(run));
}

std::vector<LevelRow> BalanceRun::Play(std::shared_ptr<const Lumora::DesignerData> data, const Settings& settings,
                                       const Progress& progress)
{
    const std::vector<PlayerSkill>& tiers = PlayerSkill::Tiers();
    const int levels = settings.levelsTo - settings.levelsFrom + 1;
    const int tierCount = static_cast<int>(tiers.size());
    const long total = static_cast<long>(levels) * tierCount * settings.runs;
    // Sized in full before any thread starts, so the vector never moves while workers write to it.
    std::vector<LevelTrialResult> results(static_cast<std::size_t>(total));

    // Jobs are numbered level by level, tier by tier, run by run; each worker takes the next
    // number and writes only its own slot.
    std::atomic<long> nextJob{0};
    std::atomic<long> doneJobs{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    std::atomic<bool> failed{false};
    const auto work = [&]()
    {
        try
        {
            // Each thread builds the game's templates for itself: only the data is shared.
            const auto content = std::make_shared<const Lumora::GameContent>(data);
            for (long job = nextJob++; job < total; job = nextJob++)
            {
                // Takes the job number apart. With 5 runs, 3 tiers and levels from 10, job 22 is
                // run 2 of tier 1 on level 11.
                const int run = static_cast<int>(job % settings.runs);
                const int tier = static_cast<int>((job / settings.runs) % tierCount);
                const int level = settings.levelsFrom + static_cast<int>(job / (settings.runs * tierCount));
                results[static_cast<std::size_t>(job)] = LevelTrial::Play(
                    content, level, tiers[static_cast<std::size_t>(tier)], RunSeed(settings.seed, level, tier, run));
                ++doneJobs;
            }
        }
        catch (...)
        {
            // An exception leaving a thread's function would end the program, so the first one is
            // kept for the calling thread.
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
            {
                failure = std::current_exception();
            }
            // Pushes the counter to the end, so the other workers stop after the job they are on.
            nextJob = total;
            failed = true;
        }
    };

    // hardware_concurrency may return 0 when the count is unknown.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threadCount =
        static_cast<int>(std::min<long>(settings.threads > 0 ? settings.threads : cores, std::max(1L, total)));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i)
    {
        workers.emplace_back(work);
    }
    if (progress)
    {
        while (doneJobs.load() < total && !failed.load())
        {
            progress(doneJobs.load(), total);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // Joining comes before results and failure are read: it makes the workers' writes visible here
    // without a lock.
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    if (failure)
    {
        std::rethrow_exception(failure);
    }
    if (progress)
    {
        progress(doneJobs.load(), total);
    }

    std::vector<LevelRow> rows;
    rows.reserve(static_cast<std::size_t>(levels * tierCount));
    for (int l = 0; l < levels; ++l)
    {
        for (int t = 0; t < tierCount; ++t)
        {
            // The reverse of the job numbering: with 5 runs and 3 tiers, the second level's second
            // tier starts at slot (1 * 3 + 1) * 5 = 20.
            const long first = (static_cast<long>(l) * tierCount + t) * settings.runs;
            rows.push_back(Summarise(settings.levelsFrom + l, tiers[static_cast<std::size_t>(t)].name,
                                     &results[static_cast<std::size_t>(first)], settings.runs));
        }
    }
    return rows;
}

} // namespace Lumora
