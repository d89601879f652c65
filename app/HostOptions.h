#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumora
{

// The command line of the host program, read into plain values. An empty folder or file name means
// "not given": the host picks its default.
struct HostOptions
{
    bool headless = false;
    bool autoplay = false;
    // Quit after this many frames or level runs; 0 means no limit. Both may be given: the first
    // one reached ends the run.
    std::int32_t frames = 0;
    std::int32_t levels = 0;
    bool hasSeed = false;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string saveDir;
    std::string traceFile;
    std::string screenshotFile;
    // Every input of the run goes to this file; a run replayed from one takes its seed, screen
    // size and input from it.
    std::string recordFile;
    std::string replayFile;
    std::int32_t width = 540;
    std::int32_t height = 960;
    // The built-in player's skill tier (--skill); empty plays the expert.
    std::string skill;
    // The desktop game checks the data folder for edits and takes good ones at the next level.
    bool watchData = false;
    bool checkData = false;
    bool help = false;
    bool version = false;

    // Reads the arguments after the program name. Every problem goes to errors, one a line, and
    // the result is false when there was any. "--name value" and "--name=value" both work; a
    // later value of the same option replaces an earlier one.
    // The smallest and largest window side that still shows the whole canvas sensibly.
    static constexpr int MinWindowSide = 100;
    static constexpr int MaxWindowSide = 16384;

    static bool Parse(const std::vector<std::string>& args, HostOptions& options, std::vector<std::string>& errors);

    // The text of --help.
    static const char* Usage();
};

} // namespace Lumora
