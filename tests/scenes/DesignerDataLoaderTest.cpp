/*
 * Tests the loader that turns the designers' JSON files into game data and reports what is wrong
 * with them. Most tests start from three small valid documents, change a field or two, and send
 * the text through Check, which returns the problem lines to compare word for word. Others pass
 * raw text for faults that a JSON tree cannot hold, such as a field given twice, or write real
 * files into a temporary folder to test missing and odd ones. The shipped data is checked too,
 * both for being valid and for staying within a gentler range of difficulty than the loader
 * demands.
 */
#include "scenes/DesignerDataLoader.h"

#include "gameplay/LerpTypeNames.h"
#include "tests/support/ShippedData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Lumora;
using nlohmann::json;

namespace
{

// The upper end of a record is exclusive, so a record that ends here serves every level up to one
// below the largest int.
const int EveryLevel = std::numeric_limits<int>::max();

// A small table that is valid as it stands: levels 1-4 and 5 upward, one template per shape and
// size that they use, and the in-game settings.
json GoodLevels()
{
    // The second record and its group leave out nearly everything, so they show the defaults. The
    // error cases address these records and the group in each by index, so a change in their order
    // or values also changes the expected lines below.
    return json::parse(R"({
      "levels": [
        { "minLevel": 1, "maxLevel": 5, "backgroundTopColor": "#FF0000", "backgroundBottomColor": "#00FF0080",
          "musicClip": "music_1", "jumpSteps": 4,
          "listPlatformColorsConfig": [ { "platformColor": "#336699", "platformInnerColor": "#FFFFFF" } ],
          "listPlatformConfig": [
            { "platformType": "HEXAGON", "platformSize": "BIG", "minPlatform": 2, "maxPlatform": 5,
              "movingPlatformFrequency": 0.5, "lerpType": "EaseOutCubic" } ] },
        { "minLevel": 5, "maxLevel": 2147483647,
          "listPlatformColorsConfig": [ {} ],
          "listPlatformConfig": [ { "platformType": "SQUARE", "platformSize": "SMALL" } ] }
      ]
    })");
}

// The levels use HEXAGON BIG and SQUARE SMALL. SQUARE BIG is there unused, which the loader
// accepts: a template without a level is no problem, a level without a template is one.
json GoodPlatforms()
{
    return json::parse(R"({
      "platforms": [
        { "platformType": "HEXAGON", "platformSize": "BIG", "bodyRadius": 2, "bodyHeight": 0.5,
          "innerRadius": 1.6, "innerHeight": 0.52, "centerRadius": 0.6 },
        { "platformType": "SQUARE", "platformSize": "SMALL", "bodyRadius": 1.1, "bodyHeight": 0.5,
          "innerRadius": 0.88, "innerHeight": 0.52, "centerRadius": 0.33 },
        { "platformType": "SQUARE", "platformSize": "BIG", "bodyRadius": 2.2, "bodyHeight": 0.5,
          "innerRadius": 1.76, "innerHeight": 0.52, "centerRadius": 0.66 }
      ]
    })");
}

// These values lie inside the accepted ranges. Ten start platforms at the default distance of 3
// stand 30 high, well over the 10 that the loader asks for.
json GoodIngame()
{
    return json::parse(R"({
      "ingameManager": { "testingLevel": 0, "reviveWaitTime": 5, "startPlatforms": 10 },
      "playerController": { "thresholdSpeed": 100, "swipeSmoothTime": 0.08, "fallDownVelocity": -60 },
      "cameraController": { "smoothTime": 0.2 }
    })");
}

// The documents are turned back into text, so an edited tree passes through the loader's own
// parser like a file would. The result of the load must agree with the list of problems: true
// exactly when the list is empty.
std::vector<std::string> Check(const json& levels, const json& platforms, const json& ingame)
{
    DesignerDataLoader loader("data");
    const bool ok = loader.LoadTexts(levels.dump(2), platforms.dump(2), ingame.dump(2));
    EXPECT_EQ(ok, loader.Problems().empty());
    return loader.Problems();
}

// One string with a line per problem makes a failed comparison easy to read. An empty list gives
// an empty string, which is how a test asks for no problems.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

TEST(DesignerDataLoader, ShippedDataIsClean)
{
    DesignerDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load()) << Lines(loader.Problems());
    const DesignerData& data = loader.Data();

    // Every level the player can reach is served by exactly one record, so the first match
    // in table order is the only one.
    for (int level : {1, 2, 3, 4, 9, 10, 19, 20, 50, 99, 100, 1000, 123456, EveryLevel - 1})
    {
        // Counts all matching records instead of stopping at the first, so an overlap shows up as
        // 2 and a gap as 0.
        int serving = 0;
        for (const LevelConfig& record : data.levels)
        {
            // The lower end is included and the upper end is not: a record from 1 to 5 serves
            // level 4 but not level 5.
            serving += record.MinLevel() <= level && level < record.MaxLevel() ? 1 : 0;
        }
        EXPECT_EQ(serving, 1) << "level " << level;
    }

    // A casual ramp: every level between 15 and 40 platforms, reachable sideways, gentle slides,
    // and every easing curve shows up somewhere.
    std::set<LerpType> curves;
    for (const LevelConfig& record : data.levels)
    {
        // The smallest and largest number of platforms that the groups of this record can place
        // together in one level.
        int fewest = 0;
        int most = 0;
        ASSERT_FALSE(record.ListPlatformColorsConfig().empty());
        ASSERT_NE(record.MusicClip().AudioClip(), nullptr);
        for (const PlatformConfig& group : record.ListPlatformConfig())
        {
            // A group places one platform more than the number drawn for it, so a minPlatform of 2
            // gives at least 3.
            fewest += group.MinPlatform() + 1;
            // The upper bound of the draw is exclusive, but the draw does not go below the
            // minimum. With 2 and 5 the largest draw is 4, which makes 5 platforms; with 2 and 2
            // it stays at 2, which makes 3.
            most += std::max(group.MaxPlatform() - 1, group.MinPlatform()) + 1;
            // Tighter than the -3 to 3 that the loader accepts: the shipped levels are meant to be
            // easier than the data format allows.
            EXPECT_GE(group.MinXAxisDevitation(), -2.2f);
            EXPECT_LE(group.MaxXAxisDevitation(), 2.2f);
            // Speed and curve matter only for groups that can slide, so a curve named by a still
            // group does not count as used.
            if (group.MovingPlatformFrequency() > 0.0f)
            {
                EXPECT_GE(group.MovingSpeed(), 0.5f);
                EXPECT_LE(group.MovingSpeed(), 2.5f);
                curves.insert(group.LerpType());
            }
            // The platform pool needs a template for every shape and size that a level asks for.
            EXPECT_NE(data.FindPlatformTemplate(group.PlatformType(), group.PlatformSize()), nullptr);
        }
        EXPECT_GE(fewest, 15) << "levels from " << record.MinLevel();
        EXPECT_LE(most, 40) << "levels from " << record.MinLevel();
    }
    // The set holds each curve once however many groups use it, so this counts different curves.
    EXPECT_EQ(curves.size(), 16u);
    EXPECT_EQ(data.platforms.size(), 15u);
    EXPECT_EQ(data.ingameManager.startPlatforms, 10);
}

TEST(DesignerDataLoader, ReadsValuesAndLeavesAbsentFieldsAtTheirDefaults)
{
    DesignerDataLoader loader("data");
    // Stops on a refused table, because the checks below index straight into its records and
    // lists.
    ASSERT_TRUE(loader.LoadTexts(GoodLevels().dump(), GoodPlatforms().dump(), GoodIngame().dump()))
        << Lines(loader.Problems());
    const DesignerData& data = loader.Data();
    ASSERT_EQ(data.levels.size(), 2u);

    const LevelConfig& first = data.levels[0];
    EXPECT_EQ(first.MinLevel(), 1);
    EXPECT_EQ(first.MaxLevel(), 5);
    EXPECT_EQ(first.BackgroundTopColor(), Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The last two of eight digits are the alpha: 80 in hexadecimal is 128, so the value is 128 /
    // 255. A colour with six digits gets alpha 1.
    EXPECT_EQ(first.BackgroundBottomColor(), Engine::Color(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
    ASSERT_NE(first.MusicClip().AudioClip(), nullptr);
    EXPECT_EQ(first.MusicClip().AudioClip()->Name(), "music_1");
    EXPECT_EQ(first.JumpSteps(), 4);
    // Each pair of digits is one channel out of 255: 33 in hexadecimal is 51, and 51 / 255 is 0.2.
    EXPECT_EQ(first.ListPlatformColorsConfig()[0].PlatformColor(),
              Engine::Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f));
    const PlatformConfig& group = first.ListPlatformConfig()[0];
    EXPECT_EQ(group.PlatformType(), PlatformType::HEXAGON);
    EXPECT_EQ(group.PlatformSize(), PlatformSize::BIG);
    EXPECT_EQ(group.MinPlatform(), 2);
    EXPECT_EQ(group.MaxPlatform(), 5);
    EXPECT_FLOAT_EQ(group.MovingPlatformFrequency(), 0.5f);
    EXPECT_EQ(group.LerpType(), LerpType::EaseOutCubic);
    // From here on the group gives none of the fields, so these are defaults. A change to a
    // default changes every table that leaves the field out.
    EXPECT_FLOAT_EQ(group.PlatformDistance(), 3.0f);
    EXPECT_FLOAT_EQ(group.MinXAxisDevitation(), -2.0f);
    EXPECT_FLOAT_EQ(group.CoinFrequency(), 0.1f);
    EXPECT_EQ(group.MaxCoinNumber(), 3);

    const LevelConfig& second = data.levels[1];
    EXPECT_EQ(second.BackgroundTopColor(), Engine::Color::White());
    // A record without musicClip has no clip at all, which code that plays the music has to allow
    // for.
    EXPECT_EQ(second.MusicClip().AudioClip(), nullptr);
    EXPECT_EQ(second.JumpSteps(), 10);
    EXPECT_EQ(second.ListPlatformColorsConfig()[0].PlatformInnerColor(), Engine::Color::White());
    // An absent lerpType gives this curve.
    EXPECT_EQ(second.ListPlatformConfig()[0].LerpType(), LerpType::Liner);

    const DesignerData::PlatformTemplate* big = data.FindPlatformTemplate(PlatformType::HEXAGON, PlatformSize::BIG);
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->bodyRadius, 2.0f);
    EXPECT_FLOAT_EQ(big->innerRadius, 1.6f);
    EXPECT_FLOAT_EQ(big->centerRadius, 0.6f);
    // A pair that is not in the catalogue gives null, not some nearest template, so callers must
    // check.
    EXPECT_EQ(data.FindPlatformTemplate(PlatformType::CIRCLE, PlatformSize::BIG), nullptr);

    EXPECT_FLOAT_EQ(data.playerController.swipeSmoothTime, 0.08f);
    EXPECT_FLOAT_EQ(data.cameraController.smoothTime, 0.2f);
}

TEST(DesignerDataLoader, EmptySettingsFileTakesTheDefaults)
{
    DesignerDataLoader loader("data");
    // An empty object is a valid settings file; an empty text is not, as the test for malformed
    // JSON shows.
    ASSERT_TRUE(loader.LoadTexts(GoodLevels().dump(), GoodPlatforms().dump(), "{}")) << Lines(loader.Problems());
    EXPECT_EQ(loader.Data().ingameManager.testingLevel, 0);
    EXPECT_FLOAT_EQ(loader.Data().ingameManager.reviveWaitTime, 5.0f);
    EXPECT_EQ(loader.Data().ingameManager.startPlatforms, 10);
    EXPECT_FLOAT_EQ(loader.Data().playerController.thresholdSpeed, 100.0f);
    EXPECT_FLOAT_EQ(loader.Data().playerController.fallDownVelocity, -60.0f);
}

// One slip and what it must cost: a change made to fresh copies of the valid documents, and the
// complete list of problem lines it leads to.
struct BadCase
{
    const char* name;
    // Gets all three documents because some rules span files, such as the start column, which
    // depends on both ingame.json and levels.json.
    std::function<void(json& levels, json& platforms, json& ingame)> edit;
    // In the loader's order, and with nothing left out: an extra line fails the case just as a
    // missing one does.
    std::vector<std::string> expected;
};

// Each slip gives exactly the lines listed: the file, the JSON pointer of the field, the reason.
TEST(DesignerDataLoader, ReportsEachBadFieldOnItsOwnLine)
{
    // Each slip is kept apart from the others, so the expected text also shows that one fault does
    // not set off follow-on reports. A misspelt shape, for example, gives its own line but none
    // about a missing template.
    const BadCase cases[] = {
        {"enumeration name that does not exist",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["platformType"] = "PENTAGON"; },
         {R"(data/levels.json: /levels/0/listPlatformConfig/0/platformType: "PENTAGON" is not a platform type)"}},
        {"size name",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformConfig"][0]["platformSize"] = "big"; },
         {R"(data/levels.json: /levels/1/listPlatformConfig/0/platformSize: "big" is not a platform size)"}},
        {"curve name",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["lerpType"] = "Linear"; },
         {R"(data/levels.json: /levels/0/listPlatformConfig/0/lerpType: "Linear" is not an easing curve)"}},
        {"enumeration as a number",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["platformType"] = 1; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/platformType: 1 is not a platform type"}},
        {"whole number given as text",
         [](json& l, json&, json&) { l["levels"][0]["jumpSteps"] = "4"; },
         {R"(data/levels.json: /levels/0/jumpSteps: "4" is not a whole number)"}},
        {"whole number with a fraction",
         [](json& l, json&, json&) { l["levels"][0]["jumpSteps"] = 2.5; },
         {"data/levels.json: /levels/0/jumpSteps: 2.5 is not a whole number"}},
        {"whole number too large",
         [](json& l, json&, json&) { l["levels"][1]["maxLevel"] = 3000000000u; },
         {"data/levels.json: /levels/1/maxLevel: 3000000000 is out of range for a whole number (-2147483648 to "
          "2147483647)"}},
        {"number given as text",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["movingSpeed"] = "fast"; },
         {R"(data/levels.json: /levels/0/listPlatformConfig/0/movingSpeed: "fast" is not a number)"}},
        {"colour too short",
         [](json& l, json&, json&) { l["levels"][0]["backgroundTopColor"] = "#12345"; },
         {R"(data/levels.json: /levels/0/backgroundTopColor: "#12345" is not a colour (write "#RRGGBB" or "#RRGGBBAA"))"}},
        {"colour by name",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformColorsConfig"][0]["platformInnerColor"] = "white"; },
         {R"(data/levels.json: /levels/0/listPlatformColorsConfig/0/platformInnerColor: "white" is not a colour (write "#RRGGBB" or "#RRGGBBAA"))"}},
        {"clip that is not a name",
         [](json& l, json&, json&) { l["levels"][0]["musicClip"] = 5; },
         {"data/levels.json: /levels/0/musicClip: 5 is not a clip name"}},
        {"misspelt field",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["movingSped"] = 2; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/movingSped: unknown field"}},
        {"unknown field at the top",
         [](json& l, json&, json&) { l["version"] = 2; },
         {"data/levels.json: /version: unknown field"}},
        {"record that is not an object",
         [](json& l, json&, json&) { l["levels"][1] = 5; },
         {"data/levels.json: /levels/1: 5 is not an object"}},
        {"list that is not a list",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"] = json::object(); },
         {"data/levels.json: /levels/0/listPlatformConfig: {} is not a list"}},
        {"empty colour list",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformColorsConfig"] = json::array(); },
         {"data/levels.json: /levels/1/listPlatformColorsConfig: is empty; a level needs at least one colour pair"}},
        {"absent colour list",
         [](json& l, json&, json&) { l["levels"][1].erase("listPlatformColorsConfig"); },
         {"data/levels.json: /levels/1/listPlatformColorsConfig: is empty; a level needs at least one colour pair"}},
        {"empty group list",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"] = json::array(); },
         {"data/levels.json: /levels/0/listPlatformConfig: is empty; a level needs at least one platform group"}},
        {"sliding group that cannot move",
         [](json& l, json&, json&)
         {
             // The group has a movingPlatformFrequency of 0.5, so it must have somewhere to slide
             // to. Negative zero equals zero and must count as no distance too.
             l["levels"][0]["listPlatformConfig"][0]["movingLeftDistance"] = 0;
             l["levels"][0]["listPlatformConfig"][0]["movingRightDistance"] = -0.0;
         },
         {"data/levels.json: /levels/0/listPlatformConfig/0: the group slides (movingPlatformFrequency 0.5) but "
          "movingLeftDistance and movingRightDistance are both 0"}},
        {"sliding group without speed",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["movingSpeed"] = 0; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/movingSpeed: 0 is not above 0, but the group slides "
          "(movingPlatformFrequency 0.5)"}},
        {"platform counts reversed",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["maxPlatform"] = 1; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/maxPlatform: 1 is below minPlatform 2"}},
        {"negative platform count",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["minPlatform"] = -1; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/minPlatform: -1 is outside 0 to 100"}},
        {"x bounds reversed",
         [](json& l, json&, json&)
         {
             // Both values lie within -3 to 3 on their own, so only their order is at fault.
             l["levels"][0]["listPlatformConfig"][0]["minXAxisDevitation"] = 1;
             l["levels"][0]["listPlatformConfig"][0]["maxXAxisDevitation"] = -1.5;
         },
         {"data/levels.json: /levels/0/listPlatformConfig/0/maxXAxisDevitation: -1.5 is below minXAxisDevitation 1"}},
        {"coin bounds reversed",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformConfig"][0]["minCoinNumber"] = 4; },
         {"data/levels.json: /levels/1/listPlatformConfig/0/maxCoinNumber: 3 is below minCoinNumber 4"}},
        {"slide probability above 1",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["movingPlatformFrequency"] = 1.5; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/movingPlatformFrequency: 1.5 is outside 0 to 1"}},
        {"coin probability below 0",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformConfig"][0]["coinFrequency"] = -0.25; },
         {"data/levels.json: /levels/1/listPlatformConfig/0/coinFrequency: -0.25 is outside 0 to 1"}},
        {"platform at the same height",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["platformDistance"] = 0; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/platformDistance: 0 is outside 1 to 10"}},
        {"negative colour cycle",
         [](json& l, json&, json&) { l["levels"][0]["jumpSteps"] = -1; },
         {"data/levels.json: /levels/0/jumpSteps: -1 is outside 0 to 1000"}},
        {"record serving no level",
         [](json& l, json&, json&) { l["levels"][0]["maxLevel"] = 1; },
         {"data/levels.json: /levels/0/maxLevel: 1 is not above minLevel 1, so the record serves no level"}},
        {"first record starting late",
         [](json& l, json&, json&) { l["levels"][0]["minLevel"] = 3; },
         {"data/levels.json: /levels/0/minLevel: 3 leaves levels 1 to 2 without a record"}},
        {"first record starting at 0",
         [](json& l, json&, json&) { l["levels"][0]["minLevel"] = 0; },
         {"data/levels.json: /levels/0/minLevel: 0 is below 1; levels start at 1"}},
        {"gap between records",
         [](json& l, json&, json&) { l["levels"][1]["minLevel"] = 6; },
         {"data/levels.json: /levels/1/minLevel: 6 leaves level 5 without a record"}},
        {"overlapping records",
         [](json& l, json&, json&) { l["levels"][1]["minLevel"] = 3; },
         {"data/levels.json: /levels/1/minLevel: 3 overlaps the record before, which serves up to level 4"}},
        {"records out of order",
         [](json& l, json&, json&)
         {
             // The records are checked as a chain in table order. The first now starts at 5 and
             // leaves 1 to 4 open, then serves up to 2147483646; the second starts at 1, inside
             // that range; and as the last record it ends at 5, far below the required end. That
             // makes three lines from one swap.
             json first = l["levels"][0];
             l["levels"][0] = l["levels"][1];
             l["levels"][1] = first;
         },
         {"data/levels.json: /levels/0/minLevel: 5 leaves levels 1 to 4 without a record",
          "data/levels.json: /levels/1/minLevel: 1 overlaps the record before, which serves up to level 2147483646",
          "data/levels.json: /levels/1/maxLevel: 5 leaves every level from 5 up without a record; end the last "
          "record at 2147483647"}},
        {"table ending early",
         [](json& l, json&, json&) { l["levels"][1]["maxLevel"] = 100; },
         {"data/levels.json: /levels/1/maxLevel: 100 leaves every level from 100 up without a record; end the last "
          "record at 2147483647"}},
        {"empty table",
         [](json& l, json&, json&) { l["levels"] = json::array(); },
         {"data/levels.json: /levels: has no record; every level from 1 up needs one"}},
        {"shape and size without a template",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformConfig"][0]["platformType"] = "CIRCLE"; },
         {"data/levels.json: /levels/1/listPlatformConfig/0: no CIRCLE SMALL template in data/platforms.json"}},
        {"template field missing",
         [](json&, json& p, json&) { p["platforms"][0].erase("bodyHeight"); },
         {"data/platforms.json: /platforms/0/bodyHeight: missing"}},
        {"template inner part wider than the body",
         [](json&, json& p, json&) { p["platforms"][1]["innerRadius"] = 1.2; },
         {"data/platforms.json: /platforms/1/innerRadius: 1.2 is not below bodyRadius 1.1"}},
        {"template without height",
         [](json&, json& p, json&) { p["platforms"][2]["bodyHeight"] = 0; },
         {"data/platforms.json: /platforms/2/bodyHeight: 0 is outside 0.05 to 2"}},
        {"template given twice",
         [](json&, json& p, json&) { p["platforms"].push_back(p["platforms"][1]); },
         {"data/platforms.json: /platforms/3: a second SQUARE SMALL template; the pool only uses the first"}},
        {"empty catalogue",
         [](json&, json& p, json&) { p["platforms"] = json::array(); },
         {"data/platforms.json: /platforms: has no template; the pool needs one for every shape and size that "
          "levels use"}},
        {"no platform placed at the start",
         [](json&, json&, json& i) { i["ingameManager"]["startPlatforms"] = 0; },
         {"data/ingame.json: /ingameManager/startPlatforms: 0 is outside 3 to 100"}},
        {"negative testing level",
         [](json&, json&, json& i) { i["ingameManager"]["testingLevel"] = -2; },
         {"data/ingame.json: /ingameManager/testingLevel: -2 is outside 0 to 2147483646"}},
        {"revive offer without time",
         [](json&, json&, json& i) { i["ingameManager"]["reviveWaitTime"] = 0; },
         {"data/ingame.json: /ingameManager/reviveWaitTime: 0 is outside 0.5 to 60"}},
        {"ball falling up",
         [](json&, json&, json& i) { i["playerController"]["fallDownVelocity"] = 10; },
         {"data/ingame.json: /playerController/fallDownVelocity: 10 is outside -90 to -5"}},
        {"camera without smoothing",
         [](json&, json&, json& i) { i["cameraController"]["smoothTime"] = -0.1; },
         {"data/ingame.json: /cameraController/smoothTime: -0.1 is outside 0.01 to 2"}},
        // Values that passed an older check and then broke the game: out of memory, a level that
        // never ends, a ball that never lands or leaves the screen.
        {"huge platform counts",
         [](json& l, json&, json&)
         {
             // Only the two range lines are expected: no line about the length of the plan is
             // added on top of counts that are already refused.
             l["levels"][0]["listPlatformConfig"][0]["minPlatform"] = 2147483647;
             l["levels"][0]["listPlatformConfig"][0]["maxPlatform"] = 2147483647;
         },
         {"data/levels.json: /levels/0/listPlatformConfig/0/minPlatform: 2147483647 is outside 0 to 100",
          "data/levels.json: /levels/0/listPlatformConfig/0/maxPlatform: 2147483647 is outside 0 to 100"}},
        {"far platforms",
         [](json& l, json&, json&) { l["levels"][1]["listPlatformConfig"][0]["platformDistance"] = 100000; },
         {"data/levels.json: /levels/1/listPlatformConfig/0/platformDistance: 100000 is outside 1 to 10"}},
        {"platforms far off to the side",
         [](json& l, json&, json&) { l["levels"][0]["listPlatformConfig"][0]["maxXAxisDevitation"] = 3e38; },
         {"data/levels.json: /levels/0/listPlatformConfig/0/maxXAxisDevitation: 3e+38 is outside -3 to 3"}},
        {"huge template",
         [](json&, json& p, json&) { p["platforms"][0]["bodyHeight"] = 3e38; },
         {"data/platforms.json: /platforms/0/bodyHeight: 3e+38 is outside 0.05 to 2"}},
        {"ball that barely falls",
         [](json&, json&, json& i) { i["playerController"]["fallDownVelocity"] = -1e-45; },
         {"data/ingame.json: /playerController/fallDownVelocity: -1.4013e-45 is outside -90 to -5"}},
        {"ball that falls through platforms",
         [](json&, json&, json& i) { i["playerController"]["fallDownVelocity"] = -1e30; },
         {"data/ingame.json: /playerController/fallDownVelocity: -1e+30 is outside -90 to -5"}},
        {"steering that throws the ball off",
         [](json&, json&, json& i) { i["playerController"]["thresholdSpeed"] = 3e38; },
         {"data/ingame.json: /playerController/thresholdSpeed: 3e+38 is outside 1 to 1000"}},
        {"testing level no record serves",
         [](json&, json&, json& i) { i["ingameManager"]["testingLevel"] = 2147483647; },
         {"data/ingame.json: /ingameManager/testingLevel: 2147483647 is outside 0 to 2147483646"}},
        {"two platforms at the start",
         [](json&, json&, json& i) { i["ingameManager"]["startPlatforms"] = 2; },
         {"data/ingame.json: /ingameManager/startPlatforms: 2 is outside 3 to 100"}},
        {"start column too low for close platforms",
         [](json& l, json&, json& i)
         {
             // The other record keeps the default distance of 3, so the closest distance in the
             // table is 1, and 7 platforms times 1 give 7, short of 10. Each number is allowed by
             // itself; only the pair is refused.
             l["levels"][1]["listPlatformConfig"][0]["platformDistance"] = 1;
             i["ingameManager"]["startPlatforms"] = 7;
         },
         {"data/ingame.json: /ingameManager/startPlatforms: 7 platforms 1 apart (the closest platformDistance in "
          "data/levels.json) stand 7 high at the start; they must reach 10, or the level ends before a platform is "
          "recycled"}},
        {"plan too long",
         [](json& l, json&, json&)
         {
             // Each count is within 0 to 100. The largest draw is 99, so a group can place 100
             // platforms, and six copies add up to 600, over the limit of 500.
             json group = l["levels"][0]["listPlatformConfig"][0];
             group["minPlatform"] = 99;
             group["maxPlatform"] = 100;
             l["levels"][0]["listPlatformConfig"] = json::array({group, group, group, group, group, group});
         },
         {"data/levels.json: /levels/0/listPlatformConfig: the 6 groups can place up to 600 platforms in one level; "
          "at most 500"}},
        // Once never checked at all: the parser walked the whole list again at each group's end.
        {"150,000 groups",
         [](json& l, json&, json&)
         { l["levels"][0]["listPlatformConfig"] = json(std::vector<json>(150000, json::object())); },
         {"data/levels.json: /levels/0/listPlatformConfig: the 150000 groups can place up to 300000 platforms in one "
          "level; at most 500"}},
        {"settings section that is not an object",
         [](json&, json&, json& i) { i["ingameManager"] = 3; },
         {"data/ingame.json: /ingameManager: 3 is not an object"}},
        {"unknown settings section",
         [](json&, json&, json& i) { i["ball"] = json::object(); },
         {"data/ingame.json: /ball: unknown field"}},
    };

    for (const BadCase& bad : cases)
    {
        // New copies for each case, so an edit does not carry over into the next one.
        json levels = GoodLevels();
        json platforms = GoodPlatforms();
        json ingame = GoodIngame();
        bad.edit(levels, platforms, ingame);
        // A mismatch is recorded with the name of its case and the loop goes on, so one run shows
        // every case that fails. The last group cases matter for size too: 150,000 empty groups
        // place 2 platforms each by default and must still give a single line about 300,000.
        EXPECT_EQ(Lines(Check(levels, platforms, ingame)), Lines(bad.expected)) << bad.name;
    }
}

TEST(DesignerDataLoader, StillGroupsAndZeroColourCycleAreFine)
{
    json levels = GoodLevels();
    // A reference into the tree, so the assignments below change the document itself and not a
    // copy.
    json& group = levels["levels"][1]["listPlatformConfig"][0];
    // With a frequency of 0 the group does not slide, which is what makes the zero speed and
    // distances below acceptable. The same zeros are refused in the cases above, where the
    // frequency is 0.5.
    group["movingPlatformFrequency"] = 0;
    group["movingSpeed"] = 0;
    group["movingLeftDistance"] = 0;
    group["movingRightDistance"] = 0;
    // Zero is the lowest value allowed for jumpSteps; -1 is refused above.
    levels["levels"][1]["jumpSteps"] = 0;
    // An explicit null is accepted for the clip, while a number in its place is reported as not
    // being a clip name.
    levels["levels"][1]["musicClip"] = nullptr;
    levels["levels"][0]["minLevel"] = 1.0; // a whole number written as a float
    EXPECT_EQ(Lines(Check(levels, GoodPlatforms(), GoodIngame())), "");
}

TEST(DesignerDataLoader, ReportsEveryProblemOfEveryFileInOnePass)
{
    json levels = GoodLevels();
    json platforms = GoodPlatforms();
    json ingame = GoodIngame();
    levels["levels"][0]["listPlatformConfig"][0]["platformType"] = "PENTAGON";
    levels["levels"][0]["listPlatformConfig"][0]["coinFrequency"] = 2;
    // The length is right but G is not a hexadecimal digit, so counting characters alone would let
    // it through.
    levels["levels"][1]["backgroundBottomColor"] = "#GG0000";
    // A number in quotes is text and is not converted.
    platforms["platforms"][0]["centerRadius"] = "0.6";
    ingame["playerController"]["thresholdSpeed"] = 0;

    // Problems come file by file, levels first, then platforms, then the in-game settings. A fault
    // in one file must not keep the others from being checked, so a designer can mend everything
    // after one run.
    EXPECT_EQ(Lines(Check(levels, platforms, ingame)),
              "data/levels.json: /levels/0/listPlatformConfig/0/platformType: \"PENTAGON\" is not a platform type\n"
              "data/levels.json: /levels/0/listPlatformConfig/0/coinFrequency: 2 is outside 0 to 1\n"
              "data/levels.json: /levels/1/backgroundBottomColor: \"#GG0000\" is not a colour (write \"#RRGGBB\" or "
              "\"#RRGGBBAA\")\n"
              "data/platforms.json: /platforms/0/centerRadius: \"0.6\" is not a number\n"
              "data/ingame.json: /playerController/thresholdSpeed: 0 is outside 1 to 1000\n");
}

TEST(DesignerDataLoader, ReportsMalformedJsonWithLineAndColumn)
{
    DesignerDataLoader loader("data");
    // The comma promises another field, so the fault is found at the closing brace. In the third
    // line that is column 22: four spaces, the opening brace at 5, the name from 7 to 16, the
    // value at 19, the comma at 20 and the brace two further on. Columns count from 1.
    const std::string levels = "{\n  \"levels\": [\n    { \"minLevel\": 1, }\n  ]\n}\n";
    // The in-game text is empty, which is malformed as well, so both files must be reported even
    // though the first cannot be parsed at all.
    EXPECT_FALSE(loader.LoadTexts(levels, GoodPlatforms().dump(), ""));
    ASSERT_EQ(loader.Problems().size(), 2u) << Lines(loader.Problems());
    // Only the start of the line is compared. What follows the bracket is the parser's own
    // explanation, whose wording the test leaves open.
    EXPECT_EQ(loader.Problems()[0].rfind("data/levels.json: line 3, column 22: malformed JSON (", 0), 0u)
        << loader.Problems()[0];
    EXPECT_EQ(loader.Problems()[1].rfind("data/ingame.json: line 1, column 1: malformed JSON (", 0), 0u)
        << loader.Problems()[1];
}

TEST(DesignerDataLoader, ReportsFieldsGivenTwiceAtTheirPlace)
{
    // The second record's group gives minPlatform twice; the index after the first record and
    // its nested lists must still be counted right.
    std::string levels = GoodLevels().dump();
    // This must match the dumped text exactly. dump() without an indent writes no spaces, and the
    // JSON library keeps the keys of an object sorted, so platformSize comes before platformType.
    const std::string group = "{\"platformSize\":\"SMALL\",\"platformType\":\"SQUARE\"}";
    const std::size_t at = levels.find(group);
    // Without this check a change in the base table would make the replacement below work from an
    // invalid position.
    ASSERT_NE(at, std::string::npos);
    // The second value is put into the text because a JSON object in memory holds each key once
    // and would lose the duplicate before the loader saw it.
    levels.replace(at, group.size(),
                   "{\"platformSize\":\"SMALL\",\"minPlatform\":0,\"minPlatform\":1,\"platformType\":\"SQUARE\"}");
    DesignerDataLoader loader("data");
    EXPECT_FALSE(loader.LoadTexts(levels, GoodPlatforms().dump(), GoodIngame().dump()));
    EXPECT_EQ(Lines(loader.Problems()), "data/levels.json: /levels/1/listPlatformConfig/0/minPlatform: given twice; "
                                        "only one value may be given\n");
}

TEST(DesignerDataLoader, ReportsANumberBeyondDoubleRangeAtItsPlace)
{
    DesignerDataLoader loader("data");
    // The largest double is about 1.8e308, so 1e400 cannot be held. The number starts at column 23
    // of the third line: four spaces, sixteen characters for the quoted name, a colon and a space
    // come before it.
    const std::string ingame = "{\n  \"ingameManager\": {\n    \"reviveWaitTime\": 1e400\n  }\n}\n";
    EXPECT_FALSE(loader.LoadTexts(GoodLevels().dump(), GoodPlatforms().dump(), ingame));
    EXPECT_EQ(Lines(loader.Problems()), "data/ingame.json: line 3, column 23: number overflow parsing '1e400'\n");
}

// Deep nesting once overflowed the stack while the message printed the whole value.
TEST(DesignerDataLoader, DeepNestingIsRefusedWithAShortMessageAtAnyDepth)
{
    // The first depth is just over the limit of 64 and the last far over it. The message must be
    // the same for each, which shows that reading stops at the limit and does not depend on how
    // much follows.
    for (const std::size_t depth : {65u, 20000u, 100000u})
    {
        const std::string nested = std::string(depth, '[') + std::string(depth, ']');
        DesignerDataLoader loader("data");
        EXPECT_FALSE(loader.LoadTexts(GoodLevels().dump(), GoodPlatforms().dump(),
                                      "{\"ingameManager\": {\"startPlatforms\": " + nested + "}}"));
        // The brackets begin at column 38, inside two objects that are already open. The 62nd
        // bracket reaches depth 64, and the 63rd, at column 38 + 62 = 100, is the first one too
        // deep.
        EXPECT_EQ(Lines(loader.Problems()),
                  "data/ingame.json: line 1, column 100: nested more than 64 lists or objects deep\n")
            << depth;
    }
    // Within the limit the value is read, and its problem line shows only a short excerpt.
    const std::string nested = std::string(60, '[') + "1" + std::string(60, ']');
    // Sixty lists within two objects make 62 levels, still under the limit, so this text gets past
    // the parser and fails only because a list is not a whole number.
    DesignerDataLoader loader("data");
    EXPECT_FALSE(loader.LoadTexts(GoodLevels().dump(), GoodPlatforms().dump(),
                                  "{\"ingameManager\": {\"startPlatforms\": " + nested + "}}"));
    // The excerpt is 40 characters long in total: the first 37 of the value and three dots. It
    // keeps a huge value from filling the report.
    EXPECT_EQ(Lines(loader.Problems()), "data/ingame.json: /ingameManager/startPlatforms: " + std::string(37, '[') +
                                            "... is not a whole number\n");
}

// Gives each test a real, empty data folder on disk that is removed afterwards, for the behaviour
// that depends on files rather than on their text. A test writes the files it wants with Write and
// then loads the folder.
class DesignerDataFolder : public testing::Test
{
  protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep tests that run at the same time in separate
        // processes out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               (std::string("lumora-data-") + info->name() + "-" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process id may have left behind when it was
        // cut off before TearDown.
        std::filesystem::remove_all(root);
        // Named differently from the "data" used elsewhere, so the problem lines prove that their
        // label comes from the folder.
        folder = root / "mydata";
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed assertion too, so a test that stops early still leaves no folder behind.
    void TearDown() override { std::filesystem::remove_all(root); }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the loader reads it.
    void Write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }

    std::filesystem::path root;
    std::filesystem::path folder;
};

TEST_F(DesignerDataFolder, NamesFilesAfterTheFolderAndReportsMissingOnes)
{
    Write("levels.json", GoodLevels().dump());
    Write("platforms.json", GoodPlatforms().dump());
    // The slash at the end must not turn the label into an empty name.
    DesignerDataLoader loader(folder.string() + "/");
    // Two of the four files written by the tests are still missing here. Other files, such as
    // characters.json and share.json, may be absent and are therefore not named in the report.
    EXPECT_FALSE(loader.Load());
    // Every missing file is named in the same pass.
    EXPECT_EQ(Lines(loader.Problems()), "mydata/ingame.json: cannot be read (No such file or directory)\n"
                                        "mydata/rewards.json: cannot be read (No such file or directory)\n");

    Write("ingame.json", GoodIngame().dump());
    Write("rewards.json", R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 50}]})");
    // The same loader is used again, so the failed first pass must not spoil the second.
    EXPECT_TRUE(loader.Load()) << Lines(loader.Problems());
    EXPECT_EQ(loader.Data().levels.size(), 2u);
}

// An optional file that is a link loop, or a named pipe in place of a file, is reported; it is
// neither taken as absent nor waited for.
TEST_F(DesignerDataFolder, ReportsLinkLoopsAndPipesInPlaceOfFiles)
{
    Write("levels.json", GoodLevels().dump());
    Write("platforms.json", GoodPlatforms().dump());
    Write("ingame.json", GoodIngame().dump());
    Write("rewards.json", R"({"dailyRewardItems": [{"dayItem": "DAY_1", "rewardedCoins": 50}]})");
    // The link points to its own name, so following it never reaches a file. An existence check
    // alone could take this for an absent optional file and pass over it silently.
    std::filesystem::create_symlink("characters.json", folder / "characters.json");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. The loader has to look at the kind of file before it opens it, or this test would
    // hang.
    ASSERT_EQ(::mkfifo((folder / "share.json").c_str(), 0600), 0);
    DesignerDataLoader loader(folder.string());
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(Lines(loader.Problems()), "mydata/characters.json: cannot be read (Too many levels of symbolic links)\n"
                                        "mydata/share.json: cannot be read (not a regular file)\n");
}

TEST_F(DesignerDataFolder, RefusesAFolderThatIsNotThere)
{
    DesignerDataLoader loader((folder / "nothing").string());
    EXPECT_FALSE(loader.Load());
    // The full path is shown here and not the short label, since the path itself is what is wrong.
    // It is also the only line: the files that a folder should hold are not listed as missing one
    // by one.
    EXPECT_EQ(Lines(loader.Problems()), (folder / "nothing").string() + ": is not a data folder\n");
}

TEST(DesignerDataLoader, FolderLabelIsTheFolderName)
{
    // The label is the last real name in the path. A slash at the end or a closing "./" does not
    // count as a name, and the folders above it are dropped, which keeps problem lines short and
    // the same on every machine.
    EXPECT_EQ(DesignerDataLoader::FolderLabel("data"), "data");
    EXPECT_EQ(DesignerDataLoader::FolderLabel("some/where/data/"), "data");
    EXPECT_EQ(DesignerDataLoader::FolderLabel("/opt/lumora/share/levels"), "levels");
    EXPECT_EQ(DesignerDataLoader::FolderLabel("data/./"), "data");
}

} // namespace
