#pragma once

#include <string>

namespace Lumora
{

// A folder of the browser's in-memory file system kept in IndexedDB, where the stored settings
// live between visits. Load copies what IndexedDB holds into the folder (the settings must not
// be read before it is done); Flush copies the folder back. IndexedDB works asynchronously:
// a flush asked for while one is under way runs once that one is done, so the last state always
// lands.
class IndexedDbFolder
{
  public:
    // Mounts the folder (made if missing) and starts loading it.
    static void Mount(const std::string& path);
    // True once the load started by Mount has finished (whether or not anything was stored).
    static bool Loaded();
    // Copies the folder to IndexedDB soon.
    static void Flush();
};

} // namespace Lumora
