#include "engine/StoredSettings.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Engine::StoredSettings;

namespace
{

// The child: counts up from what the file holds, saving each value with a pad that changes the
// file's length, and tells the parent every value that Save has flushed.
[[noreturn]] void SaveForever(const std::string& path, int reportFd)
{
    std::freopen("/dev/null", "w", stderr);
    StoredSettings settings;
    settings.Open(path);
    int value = settings.GetInt("COUNTER", 0);
    for (;;)
    {
        ++value;
        settings.SetInt("COUNTER", value);
        settings.SetString("PAD", std::string(static_cast<std::size_t>(value % 4096), 'x'));
        if (settings.Save() && ::write(reportFd, &value, sizeof value) != sizeof value)
        {
            ::_exit(3);
        }
    }
}

} // namespace

// A saver killed at random moments, over and over: every file it leaves loads cleanly, holds no
// less than the last value it had flushed, and the temporary files of the killed writes are
// cleared by the next one.
TEST(StoredSettingsKill, AKilledSaverNeverLeavesADamagedFileOrLosesAFlushedValue)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    std::mt19937 random(20261225);
    int flushed = 0;
    int kills = 0;
    int killedMidRun = 0;
    for (; kills < 120; ++kills)
    {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(report[0]);
            SaveForever(path, report[1]);
        }
        ::close(report[1]);
        // The kill comes at a random moment after the saver's first flush of this run, so each
        // run gets to save however slowly a loaded machine starts the child.
        int value = 0;
        ASSERT_EQ(::read(report[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        flushed = std::max(flushed, value);
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 15000)(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killedMidRun += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        while (::read(report[0], &value, sizeof value) == sizeof value)
        {
            flushed = std::max(flushed, value);
        }
        ::close(report[0]);

        StoredSettings check;
        testing::internal::CaptureStderr();
        check.Open(path);
        const std::string message = testing::internal::GetCapturedStderr();
        ASSERT_EQ(message, "") << "after kill " << kills;
        ASSERT_GE(check.GetInt("COUNTER", 0), flushed) << "after kill " << kills;
    }
    EXPECT_EQ(killedMidRun, kills);
    EXPECT_GE(flushed, kills) << "the saver got to save between the kills";
    int others = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        others += entry.path().filename() != "settings.json" ? 1 : 0;
    }
    EXPECT_LE(others, 1) << "only the last killed write may have left its temporary file";
    std::printf("kill test: %d kills, %d values flushed, none lost, no damaged file\n", kills, flushed);
}
