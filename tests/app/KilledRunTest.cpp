#include "engine/StoredSettings.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumora;

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

// The program under test: the one built beside these tests, or another build named by
// LUMORA_KILLED_PROGRAM (to see an older tree fail).
std::string Program()
{
    const char* other = std::getenv("LUMORA_KILLED_PROGRAM");
    return other != nullptr && other[0] != '\0' ? std::string(other) : std::string(LUMORA_PROGRAM);
}

// One headless run of the built-in player, followed through its trace as the game writes it, and
// killed at its own moment: a random time after the level that is its target was saved.
struct KilledRun
{
    std::string saveDir;
    std::string trace;
    pid_t pid = -1;
    int targetLevel = 1;
    double delayAfterTarget = 0.0;
    // Every saved level the trace told, with the moment its line was seen.
    std::vector<std::pair<int, Clock::time_point>> saved;
    Clock::time_point killAt = Clock::time_point::max();
    Clock::time_point killedAt;
    std::size_t readUpTo = 0;
    std::string partial;
    bool killed = false;
};

void Start(KilledRun& run, std::uint64_t seed)
{
    std::vector<std::string> args = {Program(), "--headless",         "--autoplay", "--levels",  "60",
                                     "--seed",  std::to_string(seed), "--save-dir", run.saveDir, "--trace",
                                     run.trace};
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Ten times a window's pace: a level takes about a second and a half, its video most of one.
    std::vector<std::string> env = {"LUMORA_PACE=600"};
    for (char** e = environ; *e != nullptr; ++e)
    {
        if (std::string(*e).rfind("LUMORA_PACE=", 0) != 0)
        {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    for (std::string& each : env)
    {
        envp.push_back(each.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&run.pid, argv[0], &files, nullptr, argv.data(), envp.data()), 0) << argv[0];
    posix_spawn_file_actions_destroy(&files);
}

// Reads what the trace gained since the last look; each whole line is seen now.
void Follow(KilledRun& run, Clock::time_point now)
{
    FILE* file = std::fopen(run.trace.c_str(), "rb");
    if (file == nullptr)
    {
        return;
    }
    std::fseek(file, static_cast<long>(run.readUpTo), SEEK_SET);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        run.readUpTo += got;
        run.partial.append(buffer, got);
    }
    std::fclose(file);
    std::size_t end = 0;
    while ((end = run.partial.find('\n')) != std::string::npos)
    {
        const std::string line = run.partial.substr(0, end);
        run.partial.erase(0, end + 1);
        const std::string tag = "\"event\":\"saved_level\",\"level\":";
        const std::size_t at = line.find(tag);
        if (at == std::string::npos)
        {
            continue;
        }
        run.saved.emplace_back(std::atoi(line.c_str() + at + tag.size()), now);
        if (static_cast<int>(run.saved.size()) == run.targetLevel)
        {
            run.killAt =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(run.delayAfterTarget));
        }
    }
}

int StoredLevel(const std::string& saveDir)
{
    Engine::StoredSettings settings;
    settings.Open(saveDir + "/settings.json", Engine::StoredSettings::Access::ReadOnly);
    return settings.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 0);
}

TEST(KilledRun, AKillAtAnyMomentKeepsEveryLevelSavedMoreThanAMomentBefore)
{
    // Each run is killed between the moment its first, second or third won level is told and a
    // second after; the file must then hold every level told more than 100 ms before the kill.
    constexpr int Kills = 24;
    const auto grace = std::chrono::milliseconds(100);
    const auto giveUp = std::chrono::seconds(12);
    TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill moments seeded with " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<KilledRun> runs(Kills);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < Kills; ++i)
    {
        KilledRun& run = runs[static_cast<std::size_t>(i)];
        run.saveDir = folder.File("save-" + std::to_string(i));
        run.trace = folder.File("trace-" + std::to_string(i) + ".jsonl");
        run.targetLevel = std::uniform_int_distribution<int>(1, 3)(random);
        run.delayAfterTarget = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        Start(run, static_cast<std::uint64_t>(i + 1));
        ASSERT_GT(run.pid, 0);
    }
    for (int left = Kills; left > 0;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (KilledRun& run : runs)
        {
            if (run.killed)
            {
                continue;
            }
            const Clock::time_point now = Clock::now();
            Follow(run, now);
            if (now >= run.killAt || now - start > giveUp)
            {
                ::kill(run.pid, SIGKILL);
                run.killedAt = Clock::now();
                run.killed = true;
                --left;
            }
        }
    }

    int completed = 0;
    int lost = 0;
    for (KilledRun& run : runs)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the run ended before its kill (status " << status << ")";
        int due = 0;
        for (const auto& [level, seen] : run.saved)
        {
            completed += seen < run.killedAt ? 1 : 0;
            if (seen + grace < run.killedAt)
            {
                due = std::max(due, level);
            }
        }
        const int stored = StoredLevel(run.saveDir);
        EXPECT_GE(stored, due) << run.saveDir << ": killed "
                               << std::chrono::duration<double>(run.killedAt - run.saved.back().second).count()
                               << " s after saved level " << run.saved.back().first << " was told";
        lost += std::max(0, due - stored);
    }
    std::printf("kills: %d, levels completed before a kill: %d, levels lost: %d\n", Kills, completed, lost);
    EXPECT_GE(completed, Kills) << "each run completes at least one level before its kill";
    EXPECT_EQ(lost, 0);
}

} // namespace
