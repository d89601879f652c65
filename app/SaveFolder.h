#pragma once

#include "app/HostOptions.h"
#include "engine/FolderLock.h"
#include "engine/StoredSettings.h"

#include <string>

namespace Lumora
{

// The folder where a run keeps its stored settings, its screenshot and a crash's recording, and
// the lock that keeps two games from writing it at once. The lock is held from Open until the
// folder is destroyed, so it outlives the settings' last write at close when it is made first.
class SaveFolder
{
  public:
    // --save-dir, else $XDG_DATA_HOME/lumora, else ~/.local/share/lumora.
    static std::string PathFor(const Lumora::HostOptions& options);

    // Makes the folder and, when `lock` is true, takes its lock. A folder another game is using,
    // or one the game cannot lock, is played from what it holds and never written: Access() says
    // read-only, and a line on standard error says why.
    void Open(const std::string& folder, bool lock);

    const std::string& Path() const { return path; }
    Engine::StoredSettings::Access Access() const { return access; }

  private:
    std::string path;
    Engine::FolderLock folderLock;
    Engine::StoredSettings::Access access = Engine::StoredSettings::Access::ReadWrite;
};

} // namespace Lumora
