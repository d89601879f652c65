#pragma once

#include <filesystem>
#include <string>

namespace Lumora
{

// Where the game finds the designer data it ships. An installed game keeps it at a fixed place
// relative to its program (share/lumora/data beside bin/), so a package or an unpacked archive
// works wherever it lies; the program built in its build folder reads the checkout's data/, so
// `make run` plays what a designer just changed. Nothing but the program's own location, found by
// the system, chooses between them: `--data` is the only way to point the game elsewhere.
class InstallLayout
{
  public:
    // The places the build compiled in.
    struct Places
    {
        std::string dataBesideProgram; // relative to the program's folder; empty in the browser
        std::string installedData;     // where the configured install puts it, when the program's folder is unknown
        std::string buildFolder;       // the folder the program is built in
        std::string checkoutData;      // the checkout's data/
    };

    // The data folder of this program.
    static std::string DataFolder();

    // The choice itself, for a program lying in `programFolder` (empty: unknown): the data beside
    // it when that folder exists, else the checkout's data for the program in its build folder,
    // else the place beside it still, so that the data check names where the data was expected.
    static std::string DataFolder(const std::filesystem::path& programFolder, const Places& places);

    // The places of this build.
    static Places BuiltPlaces();
};

} // namespace Lumora
