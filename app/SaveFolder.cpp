#include "app/SaveFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Lumora
{

using namespace Engine;

std::string SaveFolder::PathFor(const HostOptions& options)
{
    if (!options.saveDir.empty())
    {
        return options.saveDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '\0')
    {
        return (std::filesystem::path(xdg) / "lumora").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "lumora").string();
}

void SaveFolder::Open(const std::string& folder, bool lock)
{
    path = folder;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!lock)
    {
        return;
    }
    // Two games writing one folder would damage each other's files: the second one plays from
    // what the first has saved and saves nothing. A folder the game cannot lock (read-only, or
    // something other than a lock file at the lock's path) is never written unlocked either.
    std::string lockProblem;
    switch (folderLock.Acquire(path, lockProblem))
    {
    case FolderLock::Result::Locked:
        break;
    case FolderLock::Result::Taken:
        access = StoredSettings::Access::ReadOnly;
        std::fprintf(stderr,
                     "lumora: another Lumora is using the save folder %s; this one plays from the progress saved "
                     "there and saves nothing (close the other one, or give this one its own --save-dir)\n",
                     path.c_str());
        break;
    case FolderLock::Result::Unavailable:
        access = StoredSettings::Access::ReadOnly;
        std::fprintf(stderr,
                     "lumora: cannot lock the save folder %s (%s); this one plays from the progress saved there "
                     "and saves nothing\n",
                     path.c_str(), lockProblem.c_str());
        break;
    }
}

} // namespace Lumora
