#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumora
{

// The command line of `lumora --balance`.
struct BalanceOptions
{
    int levelsFrom = 0;
    int levelsTo = 0;
    int runs = 0;
    std::string outDir;
    // Empty: the installed data.
    std::string dataDir;
    // A second data folder played the same way and shown beside the first.
    std::string compareDir;
    // 0: one thread per core.
    int threads = 0;
    std::uint64_t seed = 1;
    bool help = false;

    // The arguments after the program name, "--balance" among them. Every problem goes to
    // errors, one a line; false when there was any.
    static bool Parse(const std::vector<std::string>& args, BalanceOptions& options, std::vector<std::string>& errors);
    static const char* Usage();
};

} // namespace Lumora
