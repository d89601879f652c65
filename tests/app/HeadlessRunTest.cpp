#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "engine/StoredSettings.h"
#include "gameplay/GameTrace.h"
#include "scenes/DesignerDataLoader.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Lumora;

namespace
{

// The data folder the game ships, read the way the program reads it.
std::shared_ptr<const DesignerData> ShippedData()
{
    DesignerDataLoader loader(LUMORA_DATA_DIR);
    EXPECT_TRUE(loader.Load()) << (loader.Problems().empty() ? "" : loader.Problems().front());
    return std::make_shared<const DesignerData>(loader.Data());
}

struct RunResult
{
    int completed = 0;
    int failed = 0;
    int frames = 0;
    bool finished = false;
};

// Level runs of the built-in player, as `lumora --headless --autoplay --levels N` plays them.
RunResult PlayLevels(std::uint64_t seed, int levels, const std::string& saveDir, const std::string& traceFile)
{
    HostOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = levels;
    options.hasSeed = true;
    options.seed = seed;
    options.saveDir = saveDir;
    options.traceFile = traceFile;
    RunResult result;
    GameSession session(options, ShippedData());
    // A level takes well under a minute of game time; the bound only keeps a broken run finite.
    for (int frame = 0; frame < levels * 60 * 120 && !session.Finished(); ++frame)
    {
        session.Frame(1.0f / 60.0f);
    }
    result.finished = session.Finished();
    result.completed = session.LevelsCompleted();
    result.failed = session.LevelsFailed();
    result.frames = session.FramesRun();
    return result; // the session closes here and writes the settings
}

RunResult PlayOneLevel(std::uint64_t seed, const std::string& saveDir, const std::string& traceFile)
{
    return PlayLevels(seed, 1, saveDir, traceFile);
}

// The value of `"key":` in one trace line, as text.
std::string Field(const std::string& line, const std::string& key)
{
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos)
    {
        return "";
    }
    size_t begin = at + tag.size();
    size_t end = begin;
    if (line[begin] == '"')
    {
        ++begin;
        end = line.find('"', begin);
    }
    else
    {
        end = line.find_first_of(",}", begin);
    }
    return line.substr(begin, end - begin);
}

} // namespace

TEST(HeadlessRun, TheBuiltInPlayerCompletesALevelAndTheSavedLevelReachesTheFile)
{
    TempFolder save;
    const RunResult run = PlayOneLevel(1, save.Path(), save.File("trace.jsonl"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completed, 1);
    EXPECT_EQ(run.failed, 0);

    Engine::StoredSettings stored;
    stored.Open(save.File("settings.json"));
    EXPECT_EQ(stored.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1), 2) << "level 1 done, level 2 next";
    EXPECT_EQ(stored.GetInt(StoredSettingsKey::SOUND_PPK, -1), 1);
    EXPECT_EQ(stored.GetInt(StoredSettingsKey::MUSIC_PPK, -1), 1);

    const std::string trace = ReadAll(save.File("trace.jsonl"));
    EXPECT_NE(trace.find("\"event\":\"level_start\",\"level\":1"), std::string::npos);
    EXPECT_NE(trace.find("\"state\":\"Ingame_CompletedLevel\""), std::string::npos);
    EXPECT_NE(trace.find("\"event\":\"saved_level\",\"level\":2"), std::string::npos);
}

TEST(HeadlessRun, TheSameSeedGivesTheSameTraceByteForByte)
{
    TempFolder first;
    TempFolder second;
    TempFolder other;
    const RunResult a = PlayOneLevel(7, first.Path(), first.File("trace.jsonl"));
    const RunResult b = PlayOneLevel(7, second.Path(), second.File("trace.jsonl"));
    const RunResult c = PlayOneLevel(8, other.Path(), other.File("trace.jsonl"));
    ASSERT_TRUE(a.finished);
    ASSERT_TRUE(b.finished);
    ASSERT_TRUE(c.finished);
    EXPECT_EQ(a.frames, b.frames);
    const std::string traceA = ReadAll(first.File("trace.jsonl"));
    ASSERT_FALSE(traceA.empty());
    EXPECT_EQ(traceA, ReadAll(second.File("trace.jsonl")));
    // The trace does tell runs apart: another seed draws another level.
    EXPECT_NE(traceA, ReadAll(other.File("trace.jsonl")));
}

TEST(HeadlessRun, TwentyLevelsThroughTheRealScreens)
{
    TempFolder save;
    const RunResult run = PlayLevels(5, 20, save.Path(), save.File("trace.jsonl"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.completed + run.failed, 20);
    EXPECT_GE(run.completed, 16) << "the built-in player completes most early levels";

    // The scenes go title, then loading and a level for every run, and now and then back
    // through loading to the title.
    std::istringstream trace(ReadAll(save.File("trace.jsonl")));
    std::vector<std::string> scenes;
    long claimed = 0;
    int rewards = 0;
    int homeVisits = 0;
    for (std::string line; std::getline(trace, line);)
    {
        const std::string event = Field(line, "event");
        if (event == "scene")
        {
            scenes.push_back(Field(line, "name"));
        }
        else if (event == "coins_claimed" || event == "reward_claimed")
        {
            claimed += std::stol(Field(line, "coins"));
            rewards += event == "reward_claimed" ? 1 : 0;
        }
        else if (event == "ad_reward" && Field(line, "reward") == "free_coins")
        {
            // Free coins of the title screen go straight to the total; doubled level coins
            // are part of the claim that follows them.
            claimed += std::stol(Field(line, "coins"));
        }
    }
    ASSERT_GE(scenes.size(), 41u);
    EXPECT_EQ(scenes[0], "Home");
    for (size_t i = 1; i + 1 < scenes.size(); i += 2)
    {
        EXPECT_EQ(scenes[i], "Loading") << "scene " << i;
        EXPECT_TRUE(scenes[i + 1] == "Ingame" || scenes[i + 1] == "Home") << "scene " << i + 1;
        homeVisits += scenes[i + 1] == "Home" ? 1 : 0;
    }
    EXPECT_GE(rewards, 1) << "the first day's reward is claimed on the title screen";
    EXPECT_LE(rewards, 1 + homeVisits);

    Engine::StoredSettings stored;
    stored.Open(save.File("settings.json"));
    EXPECT_EQ(stored.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1), 1 + run.completed);
    // Every coin the player owns was claimed on a screen: the daily reward and each level's.
    EXPECT_GT(claimed, 0);
    EXPECT_EQ(stored.GetInt("TOTALCOINS", -1), claimed);
}

// Every offer of the ads, met the way the built-in player meets them: it plays until it has
// seen each at least once, within a bound that only keeps a broken run finite.
TEST(HeadlessRun, TheBuiltInPlayerReachesEveryRewardedVideoPath)
{
    TempFolder save;
    HostOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 150;
    options.hasSeed = true;
    options.seed = 1;
    options.saveDir = save.Path();
    GameSession session(options, ShippedData());
    std::vector<std::string> lines;
    GameTrace::SetSink([&lines](const std::string& line) { lines.push_back(line); });

    bool revived = false;
    bool lostOffer = false;
    bool doubled = false;
    bool freeCoins = false;
    bool videoWatched = false;
    bool videoSkipped = false;
    bool rewardedSinceShown = false;
    std::string lastState;
    std::size_t read = 0;
    for (int frame = 0; frame < 150 * 60 * 120 && !session.Finished(); ++frame)
    {
        session.Frame(1.0f / 60.0f);
        for (; read < lines.size(); ++read)
        {
            const std::string& line = lines[read];
            const std::string event = Field(line, "event");
            if (event == "level_state")
            {
                const std::string state = Field(line, "state");
                revived = revived || (lastState == "Ingame_Revive" && state == "Ingame_Playing");
                lostOffer = lostOffer || (lastState == "Ingame_Revive" && state == "Ingame_GameOver");
                lastState = state;
            }
            else if (event == "ad_reward")
            {
                doubled = doubled || Field(line, "reward") == "double_coins";
                freeCoins = freeCoins || Field(line, "reward") == "free_coins";
            }
            else if (event == "ad" && Field(line, "kind") == "rewarded")
            {
                // A video closed without its reward was skipped.
                const std::string what = Field(line, "what");
                videoWatched = videoWatched || what == "rewarded";
                videoSkipped = videoSkipped || (what == "closed" && !rewardedSinceShown);
                rewardedSinceShown = what == "rewarded" || (rewardedSinceShown && what != "shown");
            }
        }
        if (revived && lostOffer && doubled && freeCoins && videoWatched && videoSkipped)
        {
            break;
        }
    }
    GameTrace::SetSink(nullptr);
    EXPECT_TRUE(revived) << "a watched video on the revive offer continues the level";
    EXPECT_TRUE(lostOffer) << "a revive offer that ends the level";
    EXPECT_TRUE(doubled);
    EXPECT_TRUE(freeCoins);
    EXPECT_TRUE(videoWatched);
    EXPECT_TRUE(videoSkipped);
}
// A trace to a full disk once lost every line without a word.
// Seed 1 watches the double-coins video after its first level: the game stands still under it
// while the ad's lines go on. Every line carries the game's frame and never goes back; the
// ad's lines count the host's frames beside it, which run ahead while the game is held.
TEST(HeadlessRun, EveryTraceLineCarriesTheOneFrameThatNeverGoesBack)
{
    TempFolder save;
    const std::string trace = save.File("trace.jsonl");
    ASSERT_TRUE(PlayLevels(1, 2, save.Path(), trace).finished);
    std::istringstream lines(ReadAll(trace));
    std::string line;
    long long last = 0;
    long long hostLast = 0;
    int adLines = 0;
    bool hostAhead = false;
    while (std::getline(lines, line))
    {
        const long long frame = std::stoll(Field(line, "frame"));
        EXPECT_GE(frame, last) << line;
        last = frame;
        const std::string host = Field(line, "host_frame");
        if (Field(line, "event") == "ad")
        {
            ASSERT_FALSE(host.empty()) << line;
            ++adLines;
        }
        if (!host.empty())
        {
            const long long hostFrame = std::stoll(host);
            EXPECT_GE(hostFrame, frame) << line;
            EXPECT_GE(hostFrame, hostLast) << line;
            hostLast = hostFrame;
            hostAhead = hostAhead || hostFrame > frame + 60;
        }
    }
    EXPECT_GT(adLines, 5);
    EXPECT_TRUE(hostAhead) << "a full-screen ad held the game for more than a second";
}

TEST(HeadlessRun, ATraceThatCannotBeWrittenIsReportedOnce)
{
    TempFolder save;
    const std::string trace = save.File("trace.jsonl");
    testing::internal::CaptureStderr();
    RunResult run;
    {
        // As a full disk would stop the trace a few lines in.
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.Active());
        run = PlayOneLevel(1, save.Path(), trace);
    }
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(message, "lumora: cannot write the trace file " + trace + " (File too large); the trace is incomplete\n");
}

// Two games on one save folder: the second reads what the first saved, says so, and never
// writes; the first one's progress is what the folder keeps.
TEST(HeadlessRun, ASecondGameOnTheSameSaveFolderSavesNothing)
{
    TempFolder save;
    HostOptions options;
    options.headless = true;
    options.saveDir = save.Path();
    auto first = std::make_unique<GameSession>(options, ShippedData());
    first->GetWorld().Settings().SetInt("TOTALCOINS", 40);
    ASSERT_TRUE(first->GetWorld().Settings().Save());

    testing::internal::CaptureStderr();
    {
        GameSession second(options, ShippedData());
        EXPECT_EQ(second.GetWorld().Settings().GetInt("TOTALCOINS"), 40);
        second.GetWorld().Settings().SetInt("TOTALCOINS", 1);
        second.Frame(1.0f / 60.0f);
    }
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("another Lumora is using the save folder " + save.Path()), std::string::npos) << message;
    first.reset();

    Engine::StoredSettings stored;
    stored.Open(save.File("settings.json"));
    EXPECT_EQ(stored.GetInt("TOTALCOINS"), 40);
}

// A folder, a dangling link or a named pipe where the lock file goes: the game cannot hold the
// folder, says so, and plays without writing anything to it.
TEST(HeadlessRun, AGameThatCannotLockItsFolderSavesNothing)
{
    const std::pair<const char*, void (*)(const std::string&)> plants[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a link", [](const std::string& path) { ASSERT_EQ(::symlink("settings.json", path.c_str()), 0); }},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [kind, plant] : plants)
    {
        SCOPED_TRACE(kind);
        TempFolder save;
        plant(save.File("lumora.lock"));
        HostOptions options;
        options.headless = true;
        options.saveDir = save.Path();
        testing::internal::CaptureStderr();
        {
            GameSession session(options, ShippedData());
            session.GetWorld().Settings().SetInt("TOTALCOINS", 40);
            session.Frame(1.0f / 60.0f);
            session.GetWorld().Settings().Save(); // a forced write must not reach the folder either
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("lumora: cannot lock the save folder " + save.Path() + " (" + save.File("lumora.lock") +
                               " is " + kind +
                               ", not a lock file); this one plays from "
                               "the progress saved there and saves nothing"),
                  std::string::npos)
            << message;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(save.File("settings.json"))));
    }
}

// Two processes on one save folder: the one that started first plays and saves, the second one
// says so and plays from the saved progress without writing a byte.
TEST(HeadlessRun, TwoProcessesOnOneSaveFolderNeverDamageIt)
{
    TempFolder save;
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The first game: holds the folder while the second starts, then plays a level.
        HostOptions options;
        options.headless = true;
        options.autoplay = true;
        options.hasSeed = true;
        options.seed = 1;
        options.saveDir = save.Path();
        int completed = 0;
        {
            GameSession first(options, ShippedData());
            char byte = 1;
            char reply = 0;
            if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &reply, 1) != 1)
            {
                ::_exit(3);
            }
            while (first.LevelsCompleted() + first.LevelsFailed() < 1 && first.FramesRun() < 60 * 120)
            {
                first.Frame(1.0f / 60.0f);
            }
            completed = first.LevelsCompleted();
        }
        ::_exit(10 + completed);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    HostOptions options;
    options.headless = true;
    options.autoplay = true;
    options.saveDir = save.Path();
    testing::internal::CaptureStderr();
    {
        GameSession second(options, ShippedData());
        for (int frame = 0; frame < 600; ++frame)
        {
            second.Frame(1.0f / 60.0f);
        }
        ASSERT_EQ(::write(go[1], &byte, 1), 1);
        for (int frame = 0; frame < 600; ++frame)
        {
            second.Frame(1.0f / 60.0f);
        }
    }
    const std::string message = testing::internal::GetCapturedStderr();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) >= 10) << status;
    const int completed = WEXITSTATUS(status) - 10;
    EXPECT_NE(message.find("another Lumora is using the save folder"), std::string::npos) << message;

    Engine::StoredSettings stored;
    testing::internal::CaptureStderr();
    stored.Open(save.File("settings.json"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(stored.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1), 1 + completed)
        << "the first game's progress is there, and nothing of the second";
    EXPECT_EQ(completed, 1);
}
