/*
 * Chooses the data folder by trying places in a fixed order, with the build's macros supplying the
 * candidates. Data found beside the program wins even in the build folder; the checkout is
 * considered only after that.
 */
#include "app/InstallLayout.h"

#include "engine/ProgramFolder.h"

#include <system_error>

namespace Lumora
{

namespace fs = std::filesystem;

// The install rules give the native build its relative places; the browser's files are packed
// at a fixed path.
#ifndef LUMORA_DATA_BESIDE_PROGRAM
#define LUMORA_DATA_BESIDE_PROGRAM ""
#endif
#ifndef LUMORA_INSTALLED_DATA
#define LUMORA_INSTALLED_DATA LUMORA_DATA_DIR
#endif
#ifndef LUMORA_BUILD_FOLDER
#define LUMORA_BUILD_FOLDER ""
#endif

InstallLayout::Places InstallLayout::BuiltPlaces()
{
    return {LUMORA_DATA_BESIDE_PROGRAM, LUMORA_INSTALLED_DATA, LUMORA_BUILD_FOLDER, LUMORA_DATA_DIR};
}

std::string InstallLayout::DataFolder() { return DataFolder(Engine::ProgramFolder::Find(), BuiltPlaces()); }

std::string InstallLayout::DataFolder(const fs::path& programFolder, const Places& places)
{
    if (programFolder.empty() || places.dataBesideProgram.empty())
    {
        return places.installedData;
    }
    if (const fs::path beside = Engine::ProgramFolder::Beside(programFolder, places.dataBesideProgram); !beside.empty())
    {
        return beside.string();
    }
    std::error_code ec;
    // Compares the folders themselves, so different spellings of one path match. With `ec`, a
    // failed lookup does not throw and counts as no match.
    if (!places.buildFolder.empty() && fs::equivalent(programFolder, places.buildFolder, ec))
    {
        return places.checkoutData;
    }
    // Normalizing turns "/opt/g/bin/../share" into "/opt/g/share".
    return (programFolder / places.dataBesideProgram).lexically_normal().string();
}

} // namespace Lumora
