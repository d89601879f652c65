/*
 * Forwards each call straight to a JavaScript function of the page; no state is kept on the C++
 * side.
 */
#include "web/IndexedDbFolder.h"

// In WebPage.js.
extern "C"
{
    void lumora_mount_store(const char* path);
    int lumora_store_loaded();
    void lumora_flush_store();
}

namespace Lumora
{

void IndexedDbFolder::Mount(const std::string& path) { lumora_mount_store(path.c_str()); }

bool IndexedDbFolder::Loaded() { return lumora_store_loaded() != 0; }

void IndexedDbFolder::Flush() { lumora_flush_store(); }

} // namespace Lumora
