#include "app/InputRecording.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome
{
    bool ended = false; // false: still running at the time limit, then killed
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    std::string out;
    std::string err;
};

// Runs the program with `args`, its output and errors into files of `folder`. A SIGABRT is sent
// `abortAfter` into the run when given; a run still going after `limit` is killed and counted
// as hung.
Outcome RunProgram(const TempFolder& folder, const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(30),
                   std::chrono::milliseconds abortAfter = std::chrono::milliseconds(-1))
{
    const std::string outPath = folder.File("program.out");
    const std::string errPath = folder.File("program.err");
    std::vector<char*> argv;
    std::string program = LUMORA_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
        {
            ::_exit(120);
        }
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    Outcome outcome;
    if (child < 0)
    {
        ADD_FAILURE() << "cannot start " << program;
        return outcome;
    }
    const auto start = std::chrono::steady_clock::now();
    bool aborted = abortAfter.count() < 0;
    int status = 0;
    while (true)
    {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
        {
            outcome.ended = true;
            break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!aborted && elapsed >= abortAfter)
        {
            ::kill(child, SIGABRT);
            aborted = true;
        }
        if (elapsed >= limit)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status))
    {
        outcome.exitCode = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        outcome.signal = WTERMSIG(status);
    }
    outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
    return outcome;
}

} // namespace

// An abort may land anywhere, in the allocator too: every run ends at once on SIGABRT, and a run
// that says it kept its recording left one that plays, with its frames up to the abort.
TEST(Program, AbortsAtRandomMomentsEndEveryRunAndLeaveRecordingsThatPlay)
{
    std::random_device entropy;
    const unsigned seed = entropy();
    std::mt19937 draw(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr int Runs = 30;
    int kept = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < Runs; ++run)
    {
        TempFolder save;
        const std::chrono::milliseconds at(std::uniform_int_distribution<int>(0, 600)(draw));
        const Outcome outcome = RunProgram(save,
                                           {"--headless", "--autoplay", "--frames", "2000000000", "--save-dir",
                                            save.File("save"), "--seed", std::to_string(run)},
                                           std::chrono::seconds(20), at);
        ASSERT_TRUE(outcome.ended) << "run " << run << " hung after an abort at " << at.count() << " ms\n"
                                   << outcome.err;
        EXPECT_EQ(outcome.signal, SIGABRT) << "run " << run << "\n" << outcome.err;

        const std::string told = "its recording is kept as ";
        const std::size_t said = outcome.err.find(told);
        if (said == std::string::npos)
        {
            // Aborted before the game had started: nothing to keep, and nothing said.
            EXPECT_EQ(outcome.err.find("the run stopped on"), std::string::npos) << outcome.err;
            continue;
        }
        EXPECT_EQ(outcome.err.rfind("lumora: the run stopped on an abort (SIGABRT", 0), 0u) << outcome.err;
        const std::size_t begin = said + told.size();
        const std::string path = outcome.err.substr(begin, outcome.err.find(' ', begin) - begin);
        InputRecording recording;
        std::string reason;
        EXPECT_TRUE(recording.Load(path, reason)) << path << " " << reason;
        ++kept;
    }
    EXPECT_GE(kept, Runs / 2) << "most aborts come once the game runs";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(240));
}
