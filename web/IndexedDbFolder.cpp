#include "web/IndexedDbFolder.h"

#include <emscripten.h>

namespace
{

EM_JS(void, MountIndexedDb, (const char* path), {
    var folder = UTF8ToString(path);
    try {
        FS.mkdir(folder);
    } catch (e) {
        // already there
    }
    FS.mount(IDBFS, {}, folder);
    Module.lumoraStore = {loaded : false, busy : true, again : false};
    FS.syncfs(true, function(error) {
        if (error) {
            console.warn('Lumora: the stored settings could not be read from IndexedDB (' + error + ')');
        }
        Module.lumoraStore.loaded = true;
        Module.lumoraStore.busy = false;
    });
});

EM_JS(int, IndexedDbLoaded, (), { return Module.lumoraStore && Module.lumoraStore.loaded ? 1 : 0; });

EM_JS(void, FlushIndexedDb, (), {
    var store = Module.lumoraStore;
    if (!store || !store.loaded) {
        return;
    }
    if (store.busy) {
        store.again = true;
        return;
    }
    var run = function() {
        store.busy = true;
        store.again = false;
        FS.syncfs(false, function(error) {
            store.busy = false;
            if (error) {
                console.warn('Lumora: the settings could not be stored in IndexedDB (' + error + ')');
            }
            if (store.again) {
                run();
            }
        });
    };
    run();
});

} // namespace

void IndexedDbFolder::Mount(const std::string& path) { MountIndexedDb(path.c_str()); }

bool IndexedDbFolder::Loaded() { return IndexedDbLoaded() != 0; }

void IndexedDbFolder::Flush() { FlushIndexedDb(); }
