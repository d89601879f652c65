/*
 * Turns the arguments of a balance run into a BalanceOptions and refuses runs too large to finish
 * while someone waits. Parse first walks the arguments in order, adding a message for each problem
 * and carrying on, so one call can report several mistakes. Only afterwards does it check what
 * depends on several options together: that the required ones are there, the order of the range
 * and the size of the job. The result counts only once Parse has returned true, since options may
 * be partly filled after a failure.
 */
#include "lab/BalanceOptions.h"

#include "app/PlayerSkill.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Lumora
{

namespace
{
// Digits only, within [low, high].
bool ParseNumber(const std::string& text, std::uint64_t low, std::uint64_t high, std::uint64_t& out)
{
    // Checking for digits first matters because strtoull would skip leading spaces and accept a
    // sign, turning "-1" into a huge number. Twenty digits are enough for the largest 64-bit
    // value.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < low || value > high)
    {
        return false;
    }
    out = value;
    return true;
}

// A balance run is meant to finish while a designer waits; beyond these it would not.
constexpr std::uint64_t MaxLevels = 10000;
constexpr std::uint64_t MaxRuns = 10000;
constexpr std::uint64_t MaxThreads = 1024;
// The product of levels, tiers and runs is what counts here: with three tiers, 100 levels at 3000
// runs make 900000 and pass, while 4000 runs make 1200000 and do not.
constexpr std::uint64_t MaxTotalRuns = 1000000;
} // namespace

bool BalanceOptions::Parse(const std::vector<std::string>& args, BalanceOptions& options,
                           std::vector<std::string>& errors)
{
    // The caller's list may already hold messages; only those added from here on make Parse return
    // false.
    const std::size_t errorsBefore = errors.size();
    options = BalanceOptions{};
    bool fromGiven = false;
    bool toGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits, so "--out=a=b" gives the value "a=b".
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        if (name == "--balance" || name == "--help")
        {
            if (hasValue)
            {
                errors.push_back(name + " takes no value");
            }
            options.help = options.help || name == "--help";
            continue;
        }
        const bool known = name == "--levels-from" || name == "--levels-to" || name == "--runs" || name == "--out" ||
                           name == "--data" || name == "--compare" || name == "--threads" || name == "--seed";
        if (!known)
        {
            errors.push_back(name.rfind("--", 0) == 0 ? "--balance: unknown option " + name
                                                      : "--balance: unexpected argument \"" + name + "\"");
            continue;
        }
        // The next argument is taken as the value unless it starts with "--"; such a value has to
        // be written with an equals sign. A single dash is taken, so "--runs -5" reaches
        // ParseNumber and is refused there.
        if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
        {
            value = args[++i];
            hasValue = true;
        }
        // Also catches "--out=" and an empty next argument, so an empty outDir can stand for "not
        // given" below.
        if (!hasValue || value.empty())
        {
            errors.push_back(name + " needs a value");
            continue;
        }
        std::uint64_t number = 0;
        if (name == "--levels-from" || name == "--levels-to")
        {
            if (!ParseNumber(value, 1, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() - 1),
                             number))
            {
                errors.push_back(name + ": \"" + value + "\" is not a level number from 1 to 2147483646");
                continue;
            }
            (name == "--levels-from" ? options.levelsFrom : options.levelsTo) = static_cast<int>(number);
            (name == "--levels-from" ? fromGiven : toGiven) = true;
        }
        else if (name == "--runs")
        {
            // Zero is refused, which leaves options.runs == 0 free to mean that no valid count was
            // given.
            if (!ParseNumber(value, 1, MaxRuns, number))
            {
                errors.push_back("--runs: \"" + value + "\" is not a whole number from 1 to " +
                                 std::to_string(MaxRuns));
                continue;
            }
            options.runs = static_cast<int>(number);
        }
        else if (name == "--threads")
        {
            if (!ParseNumber(value, 1, MaxThreads, number))
            {
                errors.push_back("--threads: \"" + value + "\" is not a whole number from 1 to " +
                                 std::to_string(MaxThreads));
                continue;
            }
            options.threads = static_cast<int>(number);
        }
        else if (name == "--seed")
        {
            // ParseNumber writes only on success, so a bad value leaves the seed as it was.
            if (!ParseNumber(value, 0, std::numeric_limits<std::uint64_t>::max(), options.seed))
            {
                errors.push_back("--seed: \"" + value + "\" is not a whole number from 0 to 18446744073709551615");
            }
        }
        else if (name == "--out")
        {
            options.outDir = value;
        }
        else if (name == "--data")
        {
            options.dataDir = value;
        }
        else
        {
            options.compareDir = value;
        }
    }
    // Help needs none of the required options, but mistakes found in the loop still make the
    // result false.
    if (options.help)
    {
        return errors.size() == errorsBefore;
    }
    if (!fromGiven || !toGiven || options.runs == 0 || options.outDir.empty())
    {
        errors.push_back("--balance needs --levels-from A --levels-to B --runs N --out DIR");
    }
    else if (options.levelsTo < options.levelsFrom)
    {
        errors.push_back("--levels-to " + std::to_string(options.levelsTo) + " comes before --levels-from " +
                         std::to_string(options.levelsFrom));
    }
    else if (static_cast<std::uint64_t>(options.levelsTo - options.levelsFrom) >= MaxLevels)
    {
        // The test compares the difference of the ends, one less than the number of levels: 1 to
        // 10000 differs by 9999 and passes, 1 to 10001 ends up here.
        errors.push_back("--balance plays at most " + std::to_string(MaxLevels) + " levels at a time");
    }
    else if (static_cast<std::uint64_t>(options.levelsTo - options.levelsFrom + 1) * PlayerSkill::Tiers().size() *
                 static_cast<std::uint64_t>(options.runs) >
             MaxTotalRuns)
    {
        // Every run's result is kept until the table is summed in its fixed order.
        errors.push_back("--balance plays at most " + std::to_string(MaxTotalRuns) +
                         " runs at a time (levels x tiers x runs); play the range in parts");
    }
    return errors.size() == errorsBefore;
}

const char* BalanceOptions::Usage()
{
    return "usage: lumora --balance --levels-from A --levels-to B --runs N --out DIR [options]\n"
           "Plays every level from A to B N times with each skill tier (novice, casual, expert), each\n"
           "level from its own start on a fresh save kept in memory, spread over every core, and writes\n"
           "DIR/levels.csv, DIR/levels.json, DIR/flags.json and the report DIR/index.html.\n"
           "\n"
           "  --data DIR       designer data folder (default: the installed data)\n"
           "  --compare DIR    a second data folder, played the same way and shown beside the first\n"
           "  --threads N      worker threads (default: one per core)\n"
           "  --seed N         seed of every run's draws (default 1; same seed, same table)\n";
}

} // namespace Lumora
