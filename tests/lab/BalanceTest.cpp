/*
 * Tests the balance lab and the player skill tiers by letting simulated players play levels. Most
 * balance tests follow one path: designer data is loaded from a folder, played over a range of
 * levels by the novice, casual and expert tiers, and the resulting rows, one per level and tier,
 * are checked directly, as CSV or JSON text, or through the flags found in them. The option tests
 * only parse arguments. The skill tests play whole sessions and compare the traces they write, so
 * they rely on a session being repeatable for one seed and skill.
 */
#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "lab/BalanceFlags.h"
#include "lab/BalanceOptions.h"
#include "lab/BalanceRun.h"
#include "lab/BalanceTable.h"
#include "scenes/DesignerDataLoader.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{
// A failed load is recorded but does not stop the test, which goes on with whatever data the
// loader holds. The returned object stands on its own, so it stays valid after the local loader is
// gone.
std::shared_ptr<const DesignerData> Load(const std::string& folder)
{
    DesignerDataLoader loader(folder);
    EXPECT_TRUE(loader.Load()) << (loader.Problems().empty() ? "" : loader.Problems().front());
    return std::make_shared<const DesignerData>(loader.Data());
}

// One plain level of big still platforms, then one that cannot be completed: small platforms
// anywhere from -3 to 3, every one sliding 3 units each way at the top speed with elastic easing.
std::string TwoLevels()
{
    // Without the variable the path is relative to the working directory, so the tests must then
    // be started from the top of the source tree.
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/lab/two-levels";
}

// Both ends of the range are played: Range(1, 2, ...) gives two levels. The fixed default seed
// keeps the tests repeatable.
BalanceRun::Settings Range(int from, int to, int runs, int threads, std::uint64_t seed = 1)
{
    BalanceRun::Settings settings;
    settings.levelsFrom = from;
    settings.levelsTo = to;
    settings.runs = runs;
    settings.threads = threads;
    settings.seed = seed;
    return settings;
}

// The result refers into rows, so the vector must outlive it. A miss records a failure and hands
// back the first row just to have something to return, so rows must not be empty.
const LevelRow& Row(const std::vector<LevelRow>& rows, int level, const std::string& tier)
{
    for (const LevelRow& row : rows)
    {
        if (row.level == level && row.tier == tier)
        {
            return row;
        }
    }
    ADD_FAILURE() << "no row for level " << level << " " << tier;
    return rows.front();
}
} // namespace

TEST(Balance, FlagsTheLevelNoTierCompletesAndNotThePlainOne)
{
    const auto data = Load(TwoLevels());
    const std::vector<LevelRow> rows = BalanceRun::Play(data, Range(1, 2, 8, 4));
    // Two levels times three tiers make six rows. This stops the test on a wrong count, because
    // Row needs at least one row to fall back on.
    ASSERT_EQ(rows.size(), 6u);
    for (const std::string tier : {"novice", "casual", "expert"})
    {
        EXPECT_GT(Row(rows, 1, tier).completionRate, 0.5) << tier;
        const LevelRow& wild = Row(rows, 2, tier);
        EXPECT_EQ(wild.wins, 0) << tier;
        // Every player tries the most times, and every try ends in a fall from a small square.
        EXPECT_EQ(wild.attempts, 8 * LevelTrial::MaxAttempts) << tier;
        EXPECT_EQ(wild.fallsTotal, wild.attempts) << tier;
        EXPECT_EQ(wild.falls[static_cast<std::size_t>(
                      LevelTrialResult::ShapeSizeIndex(PlatformType::SQUARE, PlatformSize::SMALL))],
                  wild.fallsTotal);
        // With no win there is nothing to average, so the mean is absent rather than 0, which
        // could be read as a very good result.
        EXPECT_FALSE(wild.attemptsMean.has_value());
    }

    const std::vector<LevelFlag> flags = BalanceFlags::Find(rows, *data);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].level, 2);
    // The whole list is compared, so the level gets this one reason and no second one for being
    // harder than level 1 beside it.
    EXPECT_EQ(flags[0].reasons, std::vector<std::string>{"no tier completes it"});
    // The fields that make it hard are named, in the data's own words.
    ASSERT_FALSE(flags[0].hardFields.empty());
    // The text is searched piece by piece, which leaves its order and wording free. The pointer
    // counts records from 0, so level 2 appears as /levels/1.
    const std::string& why = flags[0].hardFields[0];
    for (const char* field : {"/levels/1/listPlatformConfig/0", "minXAxisDevitation -3", "movingSpeed 10",
                              "lerpType EaseInOutElastic", "platformSize SMALL"})
    {
        EXPECT_NE(why.find(field), std::string::npos) << field << " in " << why;
    }
}

TEST(Balance, FlagsALevelMuchHarderThanItsNeighbours)
{
    // Only the table matters here: the middle level fails half the novices' attempts, the levels
    // beside it almost none; a level that is easier than its neighbours is no news.
    std::vector<LevelRow> rows;
    for (const auto& [level, rate] : std::vector<std::pair<int, double>>{{1, 0.95}, {2, 0.45}, {3, 0.9}, {4, 1.0}})
    {
        // Apart from the level number, completionRate is the one value that differs between the
        // rows, so only it can single out level 2: 0.45 against 0.95 and 0.9. Level 3 lies just
        // 0.1 below level 4 and must not be flagged.
        LevelRow row;
        row.level = level;
        row.tier = "novice";
        row.runs = 10;
        row.attempts = 10;
        row.wins = 5;
        row.completionRate = rate;
        rows.push_back(row);
    }
    const std::vector<LevelFlag> flags = BalanceFlags::Find(rows, DesignerData{});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].level, 2);
    ASSERT_EQ(flags[0].reasons.size(), 1u);
    EXPECT_NE(flags[0].reasons[0].find("harder than its neighbours for novice"), std::string::npos);
}

TEST(Balance, TheSameSeedGivesTheSameTableOnOneThreadAndOnEight)
{
    const auto data = Load(LUMORA_DATA_DIR);
    const std::string one = BalanceTable::Csv(BalanceRun::Play(data, Range(28, 33, 4, 1)));
    const std::string eight = BalanceTable::Csv(BalanceRun::Play(data, Range(28, 33, 4, 8)));
    // Comparing the text covers the order of the rows as well as their values, so work finished
    // out of order on eight threads must still come out in one fixed order.
    EXPECT_EQ(one, eight);
    // The seed is what the table depends on: another one plays other runs.
    EXPECT_NE(one, BalanceTable::Csv(BalanceRun::Play(data, Range(28, 33, 4, 8, 2))));
}

TEST(Balance, WeakerTiersCompleteFewerAttemptsOfTheHarderLevels)
{
    const std::vector<LevelRow> rows = BalanceRun::Play(Load(LUMORA_DATA_DIR), Range(30, 45, 6, 0));
    // Each level weighs the same in the mean, however many attempts it took. A tier name that
    // matches no row gives 0.0 / 0, which is not a number; every comparison with it is false, so
    // the checks below fail instead of passing unnoticed.
    const auto mean = [&rows](const std::string& tier)
    {
        double sum = 0.0;
        int count = 0;
        for (const LevelRow& row : rows)
        {
            if (row.tier == tier)
            {
                sum += row.completionRate;
                ++count;
            }
        }
        return sum / count;
    };
    EXPECT_LT(mean("novice"), mean("casual"));
    EXPECT_LT(mean("casual"), mean("expert"));
    EXPECT_GT(mean("expert"), 0.85);
}

TEST(Balance, TheTableHasAColumnForEveryFieldAndARowForEveryLevelAndTier)
{
    const std::vector<LevelRow> rows = BalanceRun::Play(Load(TwoLevels()), Range(1, 2, 2, 2));
    std::istringstream csv(BalanceTable::Csv(rows));
    std::string header;
    // Takes the header off the stream, so the loop further down sees data lines only.
    std::getline(csv, header);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(header.rfind("level,tier,runs,attempts,completion_rate,", 0), 0u) << header;
    // The commas on both sides make each name match a whole column and not a part of a longer one.
    for (const char* column : {",seconds_mean,", ",coins_placed_mean,", ",coins_collected_mean,", ",recolours_mean,",
                               ",falls_SQUARE_SMALL,", ",moving_platforms_mean,", ",attempts_p90,"})
    {
        EXPECT_NE(header.find(column), std::string::npos) << column;
    }
    const auto columns = std::count(header.begin(), header.end(), ',');
    int lines = 0;
    for (std::string line; std::getline(csv, line); ++lines)
    {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns) << line;
    }
    EXPECT_EQ(lines, 6);
    // Level 2 has no winner: no attempts until a win, in the JSON as null.
    const nlohmann::json json = BalanceTable::Json(rows);
    ASSERT_EQ(json.size(), 6u);
    EXPECT_EQ(json[0]["level"], 1);
    EXPECT_EQ(json[0]["tier"], "novice");
    // Rows come level by level with three tiers each, so index 3 is the first row of level 2.
    EXPECT_TRUE(json[3]["attempts_mean"].is_null());
    EXPECT_EQ(json[3]["completion_rate"], 0);
    EXPECT_GT(json[0]["coins_placed_mean"].get<double>(), 0.0);
}

TEST(BalanceOptions, RefusesWhatItCannotRun)
{
    // Each case pairs the arguments with a piece of the first error they must give. The first one
    // lacks --out; the others give every required option but carry one bad value or an unknown
    // option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--balance", "--levels-from", "1", "--levels-to", "5", "--runs", "2"}, "needs --levels-from"},
        {{"--balance", "--levels-from", "9", "--levels-to", "5", "--runs", "2", "--out", "r"}, "comes before"},
        {{"--balance", "--levels-from", "0", "--levels-to", "5", "--runs", "2", "--out", "r"}, "--levels-from: \"0\""},
        {{"--balance", "--levels-from", "1", "--levels-to", "5", "--runs", "-2", "--out", "r"}, "--runs: \"-2\""},
        {{"--balance", "--levels-from", "1", "--levels-to", "5", "--runs", "2x", "--out", "r"}, "--runs: \"2x\""},
        {{"--balance", "--levels-from", "1", "--levels-to", "5", "--runs", "2", "--out", "r", "--threads", "0"},
         "--threads: \"0\""},
        {{"--balance", "--levels-from", "1", "--levels-to", "99999", "--runs", "2", "--out", "r"}, "at most"},
        {{"--balance", "--levels-from", "1", "--levels-to", "5000", "--runs", "100", "--out", "r"}, "runs at a time"},
        {{"--balance", "--levels-from", "1", "--levels-to", "5", "--runs", "2", "--out", "r", "--skill", "x"},
         "unknown option --skill"},
    };
    for (const auto& [args, expected] : cases)
    {
        BalanceOptions options;
        std::vector<std::string> errors;
        EXPECT_FALSE(BalanceOptions::Parse(args, options, errors)) << expected;
        ASSERT_FALSE(errors.empty()) << expected;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
    }
    BalanceOptions options;
    std::vector<std::string> errors;
    // Both ways of giving a value are accepted side by side: --levels-from=3 and --levels-to 7.
    ASSERT_TRUE(BalanceOptions::Parse({"--balance", "--levels-from=3", "--levels-to", "7", "--runs", "5", "--out", "r",
                                       "--compare", "other", "--threads", "8", "--seed", "42"},
                                      options, errors));
    EXPECT_EQ(options.levelsFrom, 3);
    EXPECT_EQ(options.levelsTo, 7);
    EXPECT_EQ(options.runs, 5);
    EXPECT_EQ(options.compareDir, "other");
    EXPECT_EQ(options.threads, 8);
    EXPECT_EQ(options.seed, 42u);
}

namespace
{
// The trace of a seeded headless run of the built-in player with the given --skill.
std::string Trace(const std::string& skill, const TempFolder& folder)
{
    // Every run starts from a save folder of its own, so each plays the same levels.
    static int runs = 0;
    // The counter keeps the names apart even when a skill is played twice: the calls of the test
    // below give "-1", "expert-2", "novice-3" and "novice-4".
    const std::string name = skill + "-" + std::to_string(++runs);
    HostOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 4;
    options.hasSeed = true;
    options.seed = 7;
    options.skill = skill;
    options.saveDir = folder.File("save-" + name);
    options.traceFile = folder.File("trace-" + name);
    {
        // The inner block ends the session before its trace is read, so nothing is still held back
        // by an open session.
        GameSession session(options, Load(LUMORA_DATA_DIR));
        // The limit is 36,000 frames, ten minutes of game time at 60 frames a second, so a session
        // that never finishes cannot hang the test.
        for (int frame = 0; frame < 60 * 60 * 10 && !session.Finished(); ++frame)
        {
            session.Frame(1.0f / 60.0f);
        }
    }
    return ReadAll(options.traceFile);
}
} // namespace

TEST(PlayerSkill, TheExpertPlaysAsTheBuiltInPlayerAlwaysDidAndTheOthersDoNot)
{
    TempFolder folder;
    const std::string plain = Trace("", folder);
    // Two empty or cut-off traces would compare equal, so the reference must have real content
    // first.
    ASSERT_GT(plain.size(), 1000u);
    EXPECT_EQ(Trace("expert", folder), plain);
    const std::string novice = Trace("novice", folder);
    EXPECT_NE(novice, plain);
    // The same seed and skill give the same run.
    EXPECT_EQ(Trace("novice", folder), novice);
}

TEST(PlayerSkill, TheHostRefusesATierItDoesNotKnow)
{
    HostOptions options;
    std::vector<std::string> errors;
    EXPECT_FALSE(HostOptions::Parse({"--headless", "--skill", "pro"}, options, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "--skill: \"pro\" is not a skill tier; the tiers are novice, casual, expert");
    // Clears the error of the first parse, so the printed list after the second one holds only its
    // own errors.
    errors.clear();
    ASSERT_TRUE(HostOptions::Parse({"--headless", "--skill=casual"}, options, errors));
    EXPECT_EQ(options.skill, "casual");
}
