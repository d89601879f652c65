/*
 * Runs the built game as a separate process and judges it from outside, by its exit code or
 * signal, its output and the files it leaves. RunProgram starts the child, can limit its memory or
 * abort it midway, and kills it at a time limit, so a hang becomes a test failure instead of
 * stopping the suite. One test aborts runs at random moments and loads the recordings they claim
 * to have kept. The other walks a table of difficult inputs, each prepared in a fresh folder, and
 * compares what the program said with what it should say.
 */
#include "app/InputRecording.h"
#include "engine/StoredSettings.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumora;

namespace
{

// Look at ended first: after a timeout, signal holds the test's own kill and says nothing about
// how the program would have ended. Otherwise either exitCode or signal is set, and the other
// keeps its default.
struct Outcome
{
    bool ended = false; // false: still running at the time limit, then killed
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    std::string out;
    std::string err;
};

// Binary mode writes the bytes unchanged, and the stream is closed on return, so a child started
// afterwards finds the whole file.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the shipped data with its level table replaced by what `edit` makes of it.
std::string DataWithLevels(const TempFolder& folder, const std::function<std::string(std::string)>& edit)
{
    // The shipped folder is only read; the edit gets the copied table's full text and returns the
    // text that replaces it.
    const std::string data = folder.File("data");
    std::filesystem::copy(LUMORA_DATA_DIR, data);
    WriteAll(data + "/levels.json", edit(ReadAll(data + "/levels.json")));
    return data;
}

// A recording of the shipped data, sealed with its checksum as the game writes it.
std::string SealedRecording(const TempFolder& folder, const std::string& settings, int width, int height)
{
    InputRecording recording;
    recording.seed = 1;
    // The real checksum of the shipped data gets the recording past the data check, so that what a
    // caller put into the settings or the screen size is what gets judged.
    recording.dataChecksum = InputRecording::DataChecksum(LUMORA_DATA_DIR);
    recording.clockStart = {2024, 3, 7, 9, 5, 2};
    recording.settings = settings;
    recording.frames = {{1.0f / 60.0f, false, 10.0f, 20.0f, false, width, height}};
    const std::string path = folder.File("run.recording");
    WriteAll(path, recording.Serialize());
    return path;
}

// Runs the program with `args`, its output and errors into files of `folder`. A SIGABRT is sent
// `abortAfter` into the run when given; a run still going after `limit` is killed and counted
// as hung.
Outcome RunProgram(const TempFolder& folder, const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(30),
                   std::chrono::milliseconds abortAfter = std::chrono::milliseconds(-1), rlim_t memoryBytes = 0)
{
    const std::string outPath = folder.File("program.out");
    const std::string errPath = folder.File("program.err");
    // Holds bare pointers into `program` and `copies`, so neither may change before execv. All of
    // it is built before the fork, which leaves the child little to do but open files and start
    // the program.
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
        // The child leaves by _exit when a step fails, so it never runs on into the test code it
        // was forked from. The codes 120 to 122 tell which step failed and stay clear of the 0, 1
        // and 2 that the table below expects from the game. Output goes to files and not pipes, as
        // a full pipe would block a child that nobody reads from.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
        {
            ::_exit(120);
        }
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Set in the child and kept across execv, so the limit binds the game and not the test
        // program. Zero means no limit.
        const rlimit memory{memoryBytes, memoryBytes};
        if (memoryBytes != 0 && ::setrlimit(RLIMIT_AS, &memory) != 0)
        {
            ::_exit(122);
        }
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
    // A negative delay counts as already aborted, so the signal is never sent.
    bool aborted = abortAfter.count() < 0;
    int status = 0;
    while (true)
    {
        // WNOHANG returns 0 while the child runs, which keeps this loop free to watch the clock.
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
            // Sends the signal once; the loop then goes on waiting, to see whether the program
            // really ends on it.
            aborted = true;
        }
        if (elapsed >= limit)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // ended stays false, which is how the caller learns of the hang. The second waitpid
            // has already reaped the child and filled in status.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The status packs an exit code or a signal number, and each macro is valid only for its own
    // kind.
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
    // Puts the seed into each failure message, so the same delays can be drawn again, though where
    // a delay lands in the game still depends on the machine's speed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr int Runs = 40;
    int kept = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < Runs; ++run)
    {
        TempFolder save;
        // From 0 to 600 ms with both ends included, so aborts can fall during start-up as well as
        // in play.
        const std::chrono::milliseconds at(std::uniform_int_distribution<int>(0, 600)(draw));
        // 2000000000 frames is just under the accepted maximum of 2147483647 and far more than 20
        // seconds allow, so the abort is what should end the run.
        const Outcome outcome = RunProgram(save,
                                           {"--headless", "--autoplay", "--frames", "2000000000", "--save-dir",
                                            save.File("save"), "--seed", std::to_string(run)},
                                           std::chrono::seconds(20), at);
        ASSERT_TRUE(outcome.ended) << "run " << run << " hung after an abort at " << at.count() << " ms\n"
                                   << outcome.err;
        // Writing the recording must not turn the abort into an ordinary exit: the parent still
        // has to see SIGABRT.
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
        // The path runs from the end of the phrase to the next space: "kept as /tmp/a.recording
        // (play" gives "/tmp/a.recording". A temporary folder with a space in its path would cut
        // it short.
        const std::size_t begin = said + told.size();
        const std::string path = outcome.err.substr(begin, outcome.err.find(' ', begin) - begin);
        InputRecording recording;
        std::string reason;
        EXPECT_TRUE(recording.Load(path, reason)) << path << " " << reason;
        ++kept;
    }
    // At least 20 of the 40 runs must keep a recording; otherwise the test could pass on runs that
    // were all aborted too early to test anything.
    EXPECT_GE(kept, Runs / 2) << "most aborts come once the game runs";
    // 240 seconds over 40 runs leaves 6 on average, so many slow endings fail even when each stays
    // under its own limit of 20.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(240));
}

namespace
{

// One row of the table below. Rows name just the fields they need, and the rest keep defaults that
// ask for nothing special.
struct BadInput
{
    const char* name = "";
    // The arguments, after making what they name in the folder.
    std::function<std::vector<std::string>(const TempFolder&)> setUp = nullptr;
    // A negative value stands for a signal: -SIGABRT means the program must die of SIGABRT.
    int exitCode = 0;
    std::string saidOnErrors = ""; // a part of standard error, with the folder's path as @
    std::string notSaid = "\x01";  // must not appear on standard error
    std::string saidOnOutput = ""; // a part of standard output
    std::size_t longestErrors = 1u << 20;
    std::chrono::milliseconds abortAfter{-1};
    rlim_t memoryBytes = 0;
};

// The search resumes behind the inserted path, so an @ within the path itself isn't replaced
// again. With "/tmp/a", "@/trace" becomes "/tmp/a/trace" and the search goes on at index 6.
std::string WithFolder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
    {
        text.replace(at, 1, folder);
    }
    return text;
}

} // namespace

// The inputs that once hung the game, took the machine's memory or misled: each is refused with
// its reason or played right, and the program ends.
TEST(Program, HostileInputsAreRefusedWithTheirReason)
{
    // Gives each playing row its own save folder inside the test's folder, so no progress carries
    // over.
    const auto play = [](const TempFolder& f, std::vector<std::string> more)
    {
        std::vector<std::string> args{"--headless", "--save-dir", f.File("save")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Uses --check-data, so the level table is judged without playing a game.
    const auto levelsOf = [](const TempFolder& f, std::function<std::string(std::string)> edit) {
        return std::vector<std::string>{"--check-data", DataWithLevels(f, edit)};
    };
    const BadInput inputs[] =
    { {.name = "a trace to a named pipe",
       .setUp =
           [&](const TempFolder& f)
       {
           ::mkfifo(f.File("trace").c_str(), 0600);
           // Nothing reads from the pipe, and opening one for writing normally waits for a reader,
           // so the program has to notice what it is before that.
           return play(f, {"--frames", "5", "--trace", f.File("trace")});
       },
       .exitCode = 0,
       .saidOnErrors = "lumora: the trace file @/trace is a named pipe, not a file; running without a trace\n"},
      {.name = "a trace to a device",
       .setUp =
           [&](const TempFolder& f) {
               return play(f, {"--frames", "5", "--trace", "/dev/null"});
           },
       .exitCode = 0,
       .saidOnErrors = "lumora: the trace file /dev/null is a device, not a file; running without a trace\n"},
      {.name = "--frames given twice",
       .setUp =
           [&](const TempFolder& f) {
               // Wrong arguments end with 2, while the rows with bad data or a bad recording end
               // with 1.
               return play(f, {"--frames", "5", "--frames", "7"});
           },
       .exitCode = 2,
       .saidOnErrors = "lumora: --frames is given twice; give it once\n"},
      {.name = "a level table over the size limit",
       .setUp = [&](const TempFolder& f)
       { return levelsOf(f, [](std::string) { return "{\"levels\":[" + std::string(3u << 20, ' ') + "{}]}"; }); },
       .exitCode = 1,
       .saidOnErrors = "data/levels.json: cannot be read (larger than 2097152 bytes)\n"},
#if !defined(__SANITIZE_ADDRESS__)
      // (The sanitizers' allocator reserves more address space than any such limit.)
      {.name = "a level table of tiny objects that takes more memory than there is",
       .setUp =
           [&](const TempFolder& f)
       {
           return levelsOf(f,
                           [](std::string)
                           {
                               std::string text = "{\"levels\":[{}";
                               // Fills the file to just under the size limit, so that memory and
                               // not size is what runs out. Growing by 3 from 13 characters, the
                               // text stops at 2097145, and the closing two make 2097147 of the
                               // allowed 2097152, with about 699000 objects in it.
                               while (text.size() < (2u << 20) - 8)
                               {
                                   text += ",{}";
                               }
                               return text + "]}";
                           });
       },
       .exitCode = 1,
       .saidOnErrors = "lumora: out of memory while loading the designer data from @/data\n",
       .memoryBytes = 200u << 20},
#endif
      {.name = "a recording whose settings were damaged and sealed again",
       .setUp =
           [&](const TempFolder& f) {
               // The checksum fits the damaged settings, so the seal passes and the settings
               // themselves have to be checked.
               return play(f, {"--replay", SealedRecording(f, "{\"format\":\"not settings\"}", 540, 960)});
           },
       .exitCode = 1,
       .saidOnErrors = "lumora: the recording @/run.recording holds stored settings that are damaged\n"},
      {.name = "a recording of a screen wider than any window",
       .setUp =
           [&](const TempFolder& f) {
               // The settings are valid here, which leaves the screen size as the fault. The
               // message counts frames from 1, so the recording's first frame is frame 1.
               return play(f, {"--replay", SealedRecording(f, Engine::StoredSettings().Serialized(), 100000, 100000)});
           },
       .exitCode = 1,
       .saidOnErrors = "lumora: the recording @/run.recording has a screen of 100000x100000 at frame 1; no side "
                       "of a window is over 16384\n"},
      {.name = "an unknown music clip with a long name",
       .setUp =
           [&](const TempFolder& f)
       {
           // Swaps the 9 characters of the quoted name for a name of 1048576 letters. The message
           // may quote only the first 36, and the row's limit of 200 bytes catches one that prints
           // the rest.
           return levelsOf(
               f, [](std::string levels)
               { return levels.replace(levels.find("\"music_1\""), 9, '"' + std::string(1u << 20, 'm') + '"'); });
       },
       .exitCode = 1,
       .saidOnErrors = "data/levels.json: /levels/0/musicClip: \"" + std::string(36, 'm') +
                       "... is not a music clip; music is named music_1 to music_99\n",
       .longestErrors = 200},
      {.name = "an invalid UTF-8 byte in the level table",
       .setUp = [&](const TempFolder& f)
       { return levelsOf(f, [](std::string levels) { return levels.replace(levels.find("music_1"), 5, "mu\xff"); }); },
       .exitCode = 1,
       .saidOnErrors = "\"mu\\xFF",
       .notSaid = "\xff"},
      {.name = "an abort while playing",
       .setUp =
           [&](const TempFolder& f) {
               return play(f, {"--autoplay", "--frames", "2000000000"});
           },
       .exitCode = -SIGABRT,
       .saidOnErrors = "lumora: the run stopped on an abort (SIGABRT",
       .notSaid = "an an ",
       .abortAfter = std::chrono::milliseconds(1500)},
      {.name = "a fresh save folder's summary",
       .setUp =
           [&](const TempFolder& f) {
               return play(f, {"--frames", "5"});
           },
       .exitCode = 0,
       .saidOnOutput = "\"saved_level\":1,"},
    };
    for (const BadInput& input : inputs)
    {
        SCOPED_TRACE(input.name);
        TempFolder folder;
        // Runs before the program starts, since it creates the files that the arguments name.
        const std::vector<std::string> args = input.setUp(folder);
        const Outcome outcome = RunProgram(folder, args, std::chrono::seconds(20), input.abortAfter, input.memoryBytes);
        // A hang ends the whole test here, while the checks below let the remaining rows run.
        ASSERT_TRUE(outcome.ended) << "it hung";
        if (input.exitCode >= 0)
        {
            EXPECT_EQ(outcome.exitCode, input.exitCode) << outcome.err.substr(0, 2000);
        }
        else
        {
            EXPECT_EQ(outcome.signal, -input.exitCode) << outcome.err.substr(0, 2000);
        }
        EXPECT_NE(outcome.err.find(WithFolder(input.saidOnErrors, folder.Path())), std::string::npos)
            << outcome.err.substr(0, 2000);
        // For the row with the invalid byte, this makes sure that the message shows it escaped and
        // never passes the raw byte on to a terminal.
        EXPECT_EQ(outcome.err.find(input.notSaid), std::string::npos) << outcome.err.substr(0, 2000);
        EXPECT_NE(outcome.out.find(input.saidOnOutput), std::string::npos) << outcome.out;
        EXPECT_LE(outcome.err.size(), input.longestErrors) << outcome.err.substr(0, 2000);
    }
}
