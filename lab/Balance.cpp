/*
 * Turns a command line into a finished balance report and an exit code. Main parses the options,
 * loads the design data and perhaps a second set to compare with, plays both with the same
 * settings, flags the levels that stand out, and writes tables, flags and a web page into one
 * folder. Bad options give 2, a failed load or write gives 1, and help or a finished report gives
 * 0. The helpers print their own failure messages to standard error, so Main only has to stop when
 * one of them fails.
 */
#include "lab/Balance.h"

#include "app/InstallLayout.h"
#include "engine/StoredFile.h"
#include "lab/BalanceFlags.h"
#include "lab/BalanceOptions.h"
#include "lab/BalanceReport.h"
#include "lab/BalanceRun.h"
#include "lab/BalanceTable.h"
#include "scenes/DesignerDataLoader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Lumora
{

namespace
{
// The report's charting library: an installed game keeps it beside its data (share/lumora/lab/),
// the program in its build folder reads it from the checkout's npm folder.
const char* const ChartLibraryName = "chart.umd.js";
const char* const CheckoutChartLibrary = LUMORA_LAB_REPORT_DIR "/node_modules/chart.js/dist/chart.umd.js";

// Falls back to the checkout's path without testing it; a file missing from both places is noticed
// when Main reads it.
std::string ChartLibraryPath()
{
    // A data folder of share/lumora/data would give share/lumora/lab/chart.umd.js.
    const std::filesystem::path installed =
        std::filesystem::path(InstallLayout::DataFolder()).parent_path() / "lab" / ChartLibraryName;
    // The overload with an error code doesn't throw, so a folder that can't be looked into counts
    // as no installed library.
    std::error_code error;
    return std::filesystem::is_regular_file(installed, error) ? installed.string() : std::string(CheckoutChartLibrary);
}
constexpr std::size_t MaxLibraryBytes = 8u * 1024u * 1024u;

// Null means the problems are already printed. The result is an object of its own, so it outlives
// the loader.
std::shared_ptr<const DesignerData> LoadData(const std::string& folder)
{
    DesignerDataLoader loader(folder);
    if (!loader.Load())
    {
        for (const std::string& problem : loader.Problems())
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
        }
        return nullptr;
    }
    return std::make_shared<const DesignerData>(loader.Data());
}

// A bar on standard error that redraws itself in place, only on a terminal.
BalanceRun::Progress ProgressBar(const char* what)
{
    // Without a terminal the callback is empty, which keeps carriage returns out of redirected
    // logs; whatever takes it must accept an empty one.
    if (isatty(STDERR_FILENO) == 0)
    {
        return nullptr;
    }
    // Captures the pointer, not the text: the label must live as long as the callback. Main passes
    // strings held by its report input, which stay unchanged while the levels are played.
    return [what](long done, long total)
    {
        constexpr int Width = 40;
        // Multiplying before dividing keeps the fraction: 25 of 200 runs gives 40 * 25 / 200 = 5
        // marks, where 25 / 200 first would give 0. A total of zero shows a full bar instead of
        // dividing by it.
        const int filled = total > 0 ? static_cast<int>(Width * done / total) : Width;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(Width, '.');
        std::fprintf(stderr, "\r%s [%s] %ld/%ld runs", what, bar.c_str(), done, total);
        // Ends the redrawn line, so the next message starts on a line of its own.
        if (done >= total)
        {
            std::fputc('\n', stderr);
        }
        std::fflush(stderr);
    };
}

bool Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::string error;
    if (!Engine::StoredFile::Replace(path.string(), bytes, error))
    {
        std::fprintf(stderr, "lumora: cannot write %s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    // A report is for sharing: readable by all, as any file the designer saves.
    std::error_code ignored;
    // Adds the read bits to those the file has, leaving the owner's alone. A failure here doesn't
    // fail the write, as the contents are already in place.
    std::filesystem::permissions(path, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add, ignored);
    return true;
}
} // namespace

// Matches the whole argument at any position; a form such as --balance=x doesn't count.
bool Balance::Wanted(const std::vector<std::string>& args)
{
    for (const std::string& arg : args)
    {
        if (arg == "--balance")
        {
            return true;
        }
    }
    return false;
}

int Balance::Main(const std::vector<std::string>& args)
{
    BalanceOptions options;
    std::vector<std::string> errors;
    if (!BalanceOptions::Parse(args, options, errors))
    {
        for (const std::string& error : errors)
        {
            std::fprintf(stderr, "lumora: %s\n", error.c_str());
        }
        std::fprintf(stderr, "Try lumora --balance --help.\n");
        return 2;
    }
    if (options.help)
    {
        std::fputs(BalanceOptions::Usage(), stdout);
        return 0;
    }

    // Everything that could refuse the run is asked before the first level is played.
    const std::string dataDir = options.dataDir.empty() ? InstallLayout::DataFolder() : options.dataDir;
    const std::shared_ptr<const DesignerData> data = LoadData(dataDir);
    if (!data)
    {
        return 1;
    }
    std::shared_ptr<const DesignerData> compare;
    if (!options.compareDir.empty())
    {
        compare = LoadData(options.compareDir);
        if (!compare)
        {
            return 1;
        }
    }
    std::string library;
    std::string reason;
    const std::string libraryPath = ChartLibraryPath();
    // The library's text is held in memory until the page is built at the end, so a missing one
    // stops the program before any time goes into playing.
    if (Engine::StoredFile::Read(libraryPath, MaxLibraryBytes, library, reason) != Engine::StoredFile::ReadResult::Read)
    {
        std::fprintf(stderr,
                     "lumora: the report's charting library is not installed (%s%s); install it with "
                     "tools/install-lab-deps.sh\n",
                     libraryPath.c_str(), reason.empty() ? "" : (": " + reason).c_str());
        return 1;
    }
    const std::filesystem::path out(options.outDir);
    std::error_code error;
    // The error is not looked at here: what counts is whether a folder is there afterwards, which
    // also accepts one that existed before.
    std::filesystem::create_directories(out, error);
    if (!std::filesystem::is_directory(out, error))
    {
        std::fprintf(stderr, "lumora: --out %s is not a folder that can be made\n", options.outDir.c_str());
        return 1;
    }

    BalanceRun::Settings settings;
    settings.levelsFrom = options.levelsFrom;
    settings.levelsTo = options.levelsTo;
    settings.runs = options.runs;
    settings.seed = options.seed;
    settings.threads = options.threads;
    // Used for the closing message only; the settings keep the option as given. The hardware count
    // may be 0 when unknown, hence the floor of 1.
    const int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    const auto start = std::chrono::steady_clock::now();
    BalanceReport::Input input;
    input.dataLabel = DesignerDataLoader::FolderLabel(dataDir);
    input.levelsFrom = options.levelsFrom;
    input.levelsTo = options.levelsTo;
    input.runs = options.runs;
    input.seed = options.seed;
    input.rows = BalanceRun::Play(data, settings, ProgressBar(input.dataLabel.c_str()));
    input.flags = BalanceFlags::Find(input.rows, *data);
    if (compare)
    {
        input.compareLabel = DesignerDataLoader::FolderLabel(options.compareDir);
        // Two folders can share a label; the second is then shown by its path as typed, so the
        // report can tell them apart.
        if (input.compareLabel == input.dataLabel)
        {
            input.compareLabel = options.compareDir;
        }
        // Setting these rows is also what later tells the writing and the run count that a
        // comparison took place.
        input.compareRows = BalanceRun::Play(compare, settings, ProgressBar(input.compareLabel.c_str()));
        input.compareFlags = BalanceFlags::Find(*input.compareRows, *compare);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The chain stops at the first file that fails, leaving those before it in the folder. The
    // page comes last, so it is written only once the tables are.
    bool written = Write(out / "levels.csv", BalanceTable::Csv(input.rows)) &&
                   Write(out / "levels.json", BalanceTable::Json(input.rows).dump(1) + "\n") &&
                   Write(out / "flags.json", BalanceReport::FlagsJson(input.flags));
    if (written && input.compareRows)
    {
        written = Write(out / "compare-levels.csv", BalanceTable::Csv(*input.compareRows)) &&
                  Write(out / "compare-levels.json", BalanceTable::Json(*input.compareRows).dump(1) + "\n") &&
                  Write(out / "compare-flags.json", BalanceReport::FlagsJson(input.compareFlags));
    }
    written = written && Write(out / "index.html", BalanceReport::Html(input, library));
    if (!written)
    {
        return 1;
    }
    // There is a row for each level and tier, so 10 levels with 3 tiers at 100 runs make 3000
    // runs, or 6000 with a comparison.
    const long runs = static_cast<long>(input.rows.size()) * options.runs * (input.compareRows ? 2 : 1);
    // Both ends of the range count, so levels 1 to 10 are 10 levels. The flagged number leaves out
    // the comparison's flags.
    std::fprintf(stderr, "lumora: %ld runs of %d levels in %.1f s on %d threads; levels flagged: %zu; report: %s\n",
                 runs, options.levelsTo - options.levelsFrom + 1, seconds, threads, input.flags.size(),
                 (out / "index.html").string().c_str());
    return 0;
}

} // namespace Lumora
