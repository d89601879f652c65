/*
 * Exercises the loader that turns the reward calendar's JSON into DailyRewardItem values, through
 * both of its entries: Load, which reads rewards.json from a folder, and LoadText, which takes the
 * JSON directly. A successful call is judged by Items, a failed one by the exact text of Problems.
 * Because whole messages are compared, a change to their wording, order or path prefix fails these
 * tests.
 */
#include "scenes/RewardDataLoader.h"

#include "tests/support/ShippedData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumora;

namespace
{

// Ends each entry with a newline, so two problems "a" and "b" become "a\nb\n" and an empty list
// becomes "". One string comparison then checks the number, order and text of the problems
// together.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

TEST(RewardDataLoader, ShippedCalendarIsNineGrowingDays)
{
    RewardDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load()) << Lines(loader.Problems());
    const std::vector<DailyRewardItem>& days = loader.Items();
    // A fatal check, since the loop below would pass without testing anything on an empty
    // calendar.
    ASSERT_EQ(days.size(), 9u);
    for (std::size_t i = 0; i < days.size(); ++i)
    {
        EXPECT_EQ(static_cast<std::size_t>(days[i].GetDayItem()), i);
        // Day 0 is compared with 0, so it must pay something; each later day must pay strictly
        // more than the one before, and an equal amount fails.
        EXPECT_GT(days[i].GetRewardedCoins(), i == 0 ? 0 : days[i - 1].GetRewardedCoins());
    }
}

TEST(RewardDataLoader, ReadsAShorterCalendar)
{
    RewardDataLoader loader("data");
    // The second amount covers two edges: 0.0 counts as a whole number, and 0 is inside the range.
    // It is also below day 1's 10, so growth is a property of the shipped data and not a rule of
    // the loader.
    ASSERT_TRUE(loader.LoadText(R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 10},
                                                          {"dayItem": "DAY_2", "rewardedCoins": 0.0}]})"))
        << Lines(loader.Problems());
    ASSERT_EQ(loader.Items().size(), 2u);
    EXPECT_EQ(loader.Items()[1].GetDayItem(), DayItem::DAY_2);
    EXPECT_EQ(loader.Items()[0].GetRewardedCoins(), 10);
    EXPECT_EQ(loader.Items()[1].GetRewardedCoins(), 0);
}

TEST(RewardDataLoader, ReportsEachProblemOnItsOwnLine)
{
    const struct
    {
        const char* text;
        // Expected output, one line per problem in reporting order. The malformed row counts
        // columns from 1: in its second line the stray brace follows 22 characters, hence column
        // 23. The 3000000000 row exceeds a 32-bit signed int, so the range check must see the
        // value before any narrowing.
        const char* problems;
    } cases[] = {
        {R"([])", "data/rewards.json: [] is not an object\n"},
        {R"({})", "data/rewards.json: /dailyRewardItems: missing; the calendar needs at least one day\n"},
        {R"({"dailyRewardItems": []})",
         "data/rewards.json: /dailyRewardItems: has no day; the calendar needs at least one\n"},
        {R"({"dailyRewardItems": {}})", "data/rewards.json: /dailyRewardItems: {} is not a list\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 5}], "days": 3})",
         "data/rewards.json: /days: unknown field\n"},
        {R"({"dailyRewardItems": [3]})", "data/rewards.json: /dailyRewardItems/0: 3 is not an object\n"},
        {R"({"dailyRewardItems": [{"rewardedCoins": 5, "coins": 1}]})",
         "data/rewards.json: /dailyRewardItems/0/coins: unknown field\n"
         "data/rewards.json: /dailyRewardItems/0/dayItem: missing\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1"}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: missing\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_10", "rewardedCoins": 5}]})",
         "data/rewards.json: /dailyRewardItems/0/dayItem: \"DAY_10\" is not a day (DAY_1 to DAY_9)\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 5},
                                  {"dayItem": "DAY_3", "rewardedCoins": 5}]})",
         "data/rewards.json: /dailyRewardItems/1/dayItem: \"DAY_3\" is out of calendar order; day 2 must be DAY_2\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": -5}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: -5 is outside 0 to 100000\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 2.5}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: 2.5 is not a whole number\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": "50"}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: \"50\" is not a whole number\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 3000000000}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: 3000000000 is outside 0 to 100000\n"},
        {R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 5, "rewardedCoins": 6}]})",
         "data/rewards.json: /dailyRewardItems/0/rewardedCoins: given twice; only one value may be given\n"},
        {"{\"dailyRewardItems\": [\n  {\"dayItem\": \"DAY_1\",}\n]}",
         "data/rewards.json: line 2, column 23: malformed JSON (syntax error while parsing object key - unexpected "
         "'}'; expected string literal)\n"},
    };
    for (const auto& c : cases)
    {
        // A new loader for each row keeps one row's problems out of the next.
        RewardDataLoader loader("data");
        EXPECT_FALSE(loader.LoadText(c.text)) << c.text;
        EXPECT_EQ(Lines(loader.Problems()), c.problems) << c.text;
        // Failure must leave no partial calendar, even in the DAY_3 row, where day 1 is valid.
        EXPECT_TRUE(loader.Items().empty());
    }
}

TEST(RewardDataLoader, TenDaysAreOneTooMany)
{
    std::string text = R"({"dailyRewardItems": [)";
    for (int i = 1; i <= 10; ++i)
    {
        // The tenth entry repeats DAY_9, yet only the count is expected in the report, not a
        // complaint about that entry's day.
        text += std::string(i > 1 ? "," : "") + R"({"dayItem": "DAY_)" + std::to_string(i <= 9 ? i : 9) +
                R"(", "rewardedCoins": 5})";
    }
    text += "]}";
    RewardDataLoader loader("data");
    EXPECT_FALSE(loader.LoadText(text));
    EXPECT_EQ(Lines(loader.Problems()),
              "data/rewards.json: /dailyRewardItems: has 10 days; the calendar has at most 9 (DAY_1 to DAY_9)\n");
}

TEST(RewardDataLoader, NamesTheFileAfterItsFolderAndReportsAMissingOne)
{
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("lumora-rewards-" + std::to_string(::getpid()));
    const std::filesystem::path folder = root / "mydata";
    std::filesystem::create_directories(folder);
    // The trailing slash must not empty the folder name: messages still begin with "mydata".
    RewardDataLoader loader(folder.string() + "/");
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(Lines(loader.Problems()), "mydata/rewards.json: cannot be read (No such file or directory)\n");

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(folder / "rewards.json") << R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 5}]})";
    // Reuses the loader that has just failed, so an earlier problem must not block a later
    // success.
    EXPECT_TRUE(loader.Load()) << Lines(loader.Problems());
    EXPECT_EQ(loader.Items().size(), 1u);

    RewardDataLoader nowhere((folder / "nothing").string());
    EXPECT_FALSE(nowhere.Load());
    EXPECT_EQ(Lines(nowhere.Problems()), (folder / "nothing").string() + ": is not a data folder\n");
    // Reached even when a check above fails, because those are all EXPECT and not ASSERT, which
    // would return early and leave the folder behind.
    std::filesystem::remove_all(root);
}

} // namespace
