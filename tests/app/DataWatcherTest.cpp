/*
 * Checks that edits to a data folder reach a running game only when they are valid, and covers the
 * notice's line wrapping and the option that turns watching on. The main test edits a temporary
 * copy of the data, polls the watcher until it reports a settled change, hands good data to the
 * session and restarts the level. The platform count of the level in play then tells which data
 * was used.
 */
#include "app/DataWatcher.h"

#include "app/DataNotice.h"
#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "gameplay/IngameManager.h"
#include "scenes/DesignerDataLoader.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace Lumora;

namespace
{
// The stream closes on return, so the whole text is written before the next poll looks at the
// file.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Changes the first match only. Text that is not found fails the test and comes back unchanged, so
// a changed data file cannot turn an edit into a silent no-op.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Polls as the window's frames do until the watcher reports a settled edit, for at most `seconds`.
std::optional<DataWatcher::Change> Settle(DataWatcher& watcher, float seconds = 3.0f)
{
    // Time is only counted, not slept: 3 seconds are about 180 polls made back to back.
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
    {
        if (auto change = watcher.Poll(1.0f / 60.0f))
        {
            return change;
        }
    }
    return std::nullopt;
}

// Steps until a level is in play, then gives the platforms of its plan.
int PlatformsOfTheLevelInPlay(GameSession& session)
{
    // At most 1800 frames, which is 30 seconds of game time; a level that never gets into play
    // gives -1, which matches no expected count.
    for (int frame = 0; frame < 60 * 30; ++frame)
    {
        session.Frame(1.0f / 60.0f);
        // Asked for anew in every frame, because it may be null while no level exists.
        const IngameManager* level = IngameManager::Instance();
        if (level != nullptr && level->IngameState() == Ingame_Playing && level->TotalPlatform() > 0)
        {
            return level->TotalPlatform();
        }
    }
    return -1;
}
} // namespace

TEST(WatchData, AGoodEditIsUsedAtTheNextLevelStartAndABadOneKeepsTheData)
{
    TempFolder folder;
    const std::string data = folder.File("data");
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    // The test edits a copy, so the source folder stays as it is. Without the environment variable
    // the path is taken from the current directory.
    std::filesystem::copy(std::string(source != nullptr ? source : ".") + "/tests/lab/two-levels", data);
    const std::string levels = data + "/levels.json";
    const std::string original = ReadAll(levels);

    HostOptions options;
    options.headless = true;
    options.autoplay = true;
    options.hasSeed = true;
    options.seed = 3;
    options.dataDir = data;
    // Kept beside the data folder, not in it, so that saves do not add to the file count at the
    // end.
    options.saveDir = folder.File("save");
    DesignerDataLoader loader(data);
    ASSERT_TRUE(loader.Load());
    GameSession session(options, std::make_shared<const DesignerData>(loader.Data()));
    DataWatcher watcher(data);
    // The first level has one group of 12 + 1 platforms.
    ASSERT_EQ(PlatformsOfTheLevelInPlay(session), 13);
    EXPECT_FALSE(Settle(watcher, 1.5f)) << "nothing changed yet";

    // A good edit: the next start of the level has the new plan.
    WriteAll(levels, Replaced(Replaced(original, "\"minPlatform\": 12,", "\"minPlatform\": 20,"),
                              "\"maxPlatform\": 12,", "\"maxPlatform\": 20,"));
    std::optional<DataWatcher::Change> good = Settle(watcher);
    ASSERT_TRUE(good);
    ASSERT_TRUE(good->data) << good->firstProblem;
    // Handing over the data is not enough for the level in play; the restart below builds the plan
    // of 20 + 1 platforms from it.
    session.UseData(good->data);
    ASSERT_TRUE(session.RestartLevel());
    EXPECT_EQ(PlatformsOfTheLevelInPlay(session), 21);

    // A bad edit: its first problem is told, and the game keeps the data it has.
    WriteAll(levels, Replaced(original, "\"minPlatform\": 12", "\"minPlatform\": 12,,"));
    // The broken text was made from the original with its 12 platforms, so the 21 expected below
    // can only come from the last good data kept in memory.
    std::optional<DataWatcher::Change> bad = Settle(watcher);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->data);
    EXPECT_NE(bad->firstProblem.find("levels.json: line"), std::string::npos) << bad->firstProblem;
    ASSERT_TRUE(session.RestartLevel());
    EXPECT_EQ(PlatformsOfTheLevelInPlay(session), 21);

    // The restarted level plays on to its end and the game goes on as ever.
    for (int frame = 0; frame < 60 * 120 && session.LevelsCompleted() + session.LevelsFailed() == 0; ++frame)
    {
        session.Frame(1.0f / 60.0f);
    }
    // The loop stops at the first level that ends, so the sum is exactly 1; the two restarts
    // before it count as neither completed nor failed.
    EXPECT_EQ(session.LevelsCompleted() + session.LevelsFailed(), 1);
    EXPECT_GT(PlatformsOfTheLevelInPlay(session), 0) << "the next level starts";

    // Watching wrote nothing into the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data))
    {
        ++files;
    }
    EXPECT_EQ(files, 6u);
}

TEST(WatchData, TheNoticeWrapsALongProblemAtSpacesAndCutsWhatDoesNotFit)
{
    // With 9 letters, "three four" needs 10 and breaks at the space. When lines run out, the last
    // one ends in dots that count towards the width: "three..." takes 8. A word longer than the
    // line is cut, and empty text gives no lines.
    const struct
    {
        std::string text;
        std::size_t letters;
        int maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", 10, 2, {"short"}},
        {"one two three four", 9, 3, {"one two", "three", "four"}},
        {"abcdefghijkl", 5, 3, {"abcde", "fghij", "kl"}},
        {"one two three four five", 9, 2, {"one two", "three..."}},
        {"", 9, 2, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DataNotice::Wrap(c.text, c.letters, c.maxLines), c.lines) << c.text;
    }
}

TEST(WatchData, TheHostTakesItOnlyForTheWindowAndNotWithARecording)
{
    HostOptions options;
    std::vector<std::string> errors;
    ASSERT_TRUE(HostOptions::Parse({"--watch-data"}, options, errors));
    EXPECT_TRUE(options.watchData);
    EXPECT_FALSE(HostOptions::Parse({"--watch-data", "--headless"}, options, errors));
    EXPECT_FALSE(HostOptions::Parse({"--watch-data", "--record", "run.recording"}, options, errors));
    // The list is shared by the three calls and keeps growing: none from the accepted one and one
    // from each refusal make 2.
    EXPECT_EQ(errors.size(), 2u);
}
