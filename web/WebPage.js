// The page's side of the browser platform: what the game asks of the browser that C++ cannot
// reach through Emscripten's own libraries. Linked with --js-library; every function here is
// declared extern "C" where it is used.
mergeInto(LibraryManager.library, {
  // Emscripten's OpenAL keeps its Web Audio contexts in AL.contexts; a browser starts each one
  // suspended until the player touches the page.
  lumora_resume_audio__deps: ['$AL'],
  lumora_resume_audio: function () {
    if (!AL.contexts) {
      return;
    }
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state !== 'running') {
        context.audioCtx.resume();
      }
    }
  },

  // The stored settings: a folder of the in-memory file system copied to and from IndexedDB
  // (Emscripten's IDBFS). Module.lumoraStore says where that stands: `loaded` once the game may
  // read the folder, `busy` while a copy runs, `again` when another is due after it, `asleep`
  // while the page is hidden away (left for another address, perhaps kept in the back/forward
  // cache), `unread` when the stored copy could not be read in time and so must not be written.
  //
  // A page kept in the back/forward cache is frozen as it was left: a transaction it had under
  // way never finishes, and holds the folder's object store from every other page of the game,
  // whose own load then waits forever (WebKit does this to a copy started on the way out). So on
  // `pagehide` every transaction still open is aborted and the connection closed; the next copy
  // opens a new one, and `pageshow` runs again whatever was cut short. Another page upgrading
  // the database (`versionchange`) gets the connection closed at once too.
  $lumoraStoreFolder__deps: ['$FS', '$IDBFS', '$lumoraNote'],
  $lumoraStoreFolder: {
    // The folder kept in IndexedDB.
    path: '',
    // How long the game waits for the stored settings before it starts without them.
    patience: 5000,
    // The transactions under way (made on first use: the library keeps plain values only).
    open: null,
    live: function () {
      lumoraStoreFolder.open = lumoraStoreFolder.open || new Set();
      return lumoraStoreFolder.open;
    },

    // IDBFS's own getDB, with a connection that lets go when asked and counts its transactions.
    connect: function (name, callback) {
      var cached = IDBFS.dbs[name];
      if (cached) {
        return callback(null, cached);
      }
      var request;
      try {
        request = IDBFS.indexedDB().open(name, IDBFS.DB_VERSION);
      } catch (e) {
        return callback(e);
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        var files = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) ?
          request.transaction.objectStore(IDBFS.DB_STORE_NAME) : db.createObjectStore(IDBFS.DB_STORE_NAME);
        if (!files.indexNames.contains('timestamp')) {
          files.createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onblocked = function () {
        // Another page of the game holds an older version open; it is asked to let go, and the
        // load's patience covers one that cannot answer.
        console.warn('Lumora: the stored settings wait for another page of the game to close them');
      };
      request.onsuccess = function () {
        var db = request.result;
        db.onversionchange = function () {
          lumoraStoreFolder.disconnect(false);
        };
        var begin = db.transaction;
        db.transaction = function () {
          var transaction = begin.apply(db, arguments);
          var open = lumoraStoreFolder.live();
          var copy = lumoraStoreFolder.copy;
          open.add(transaction);
          transaction.addEventListener('complete', function () { open.delete(transaction); });
          // IDBFS never hears of an aborted transaction: the copy it belongs to ends here.
          transaction.addEventListener('abort', function () {
            open.delete(transaction);
            if (copy) {
              copy.finish(transaction.error || new Error('the copy was cut short'));
            }
          });
          return transaction;
        };
        IDBFS.dbs[name] = db;
        callback(null, db);
      };
      request.onerror = function (event) {
        event.preventDefault();
        callback(request.error || new Error('IndexedDB refused the stored settings'));
      };
    },

    // One copy between the folder and IndexedDB (`populate`: from IndexedDB), as FS.syncfs
    // makes it but with every way it can end reaching `callback` exactly once: IDBFS's own
    // reading of the stored list loses its errors, and an aborted transaction is never reported.
    copy: null,
    sync: function (populate, callback) {
      var mount = FS.lookupPath(lumoraStoreFolder.path).node.mount;
      var copy = { done: false };
      copy.finish = function (error) {
        if (copy.done) {
          return;
        }
        copy.done = true;
        if (lumoraStoreFolder.copy === copy) {
          lumoraStoreFolder.copy = null;
        }
        callback(error || null);
      };
      lumoraStoreFolder.copy = copy;
      IDBFS.getLocalSet(mount, function (error, local) {
        if (error) {
          return copy.finish(error);
        }
        lumoraStoreFolder.connect(mount.mountpoint, function (error, db) {
          if (error || copy.done) {
            return copy.finish(error);
          }
          var entries = {};
          try {
            var list = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME)
              .index('timestamp').openKeyCursor();
            list.onerror = function (event) {
              event.preventDefault();
              copy.finish(list.error);
            };
            list.onsuccess = function () {
              var at = list.result;
              if (at) {
                entries[at.primaryKey] = { 'timestamp': at.key };
                at.continue();
                return;
              }
              if (copy.done) {
                return;
              }
              var remote = { type: 'remote', db: db, entries: entries };
              IDBFS.reconcile(populate ? remote : local, populate ? local : remote, copy.finish);
            };
          } catch (e) {
            copy.finish(e);
          }
        });
      });
    },

    // Lets go of IndexedDB: the transactions still open are aborted when `abort` is set (a
    // frozen page could never finish them), and the connections are closed.
    disconnect: function (abort) {
      var copy = lumoraStoreFolder.copy;
      if (abort) {
        lumoraStoreFolder.live().forEach(function (transaction) {
          try {
            transaction.abort();
          } catch (e) {
            // finished meanwhile
          }
        });
      }
      lumoraStoreFolder.live().clear();
      // Not every engine reports the abort of a page being frozen: the copy ends now.
      if (abort && copy) {
        copy.finish(new Error('the copy was cut short'));
      }
      Object.keys(IDBFS.dbs).forEach(function (name) {
        IDBFS.dbs[name].close();
        delete IDBFS.dbs[name];
      });
    },

    // Copies the folder to IndexedDB, unless the page is away or the stored copy was never read.
    flush: function () {
      var store = Module.lumoraStore;
      if (!store || !store.loaded || store.unread) {
        return;
      }
      if (store.busy || store.asleep) {
        store.again = true;
        return;
      }
      store.busy = true;
      store.again = false;
      lumoraStoreFolder.sync(false, function (error) {
        store.busy = false;
        // A copy cut short by the page going away is made again once it is back.
        if (error && store.cut) {
          store.again = true;
        } else if (error) {
          console.warn('Lumora: the settings could not be stored in IndexedDB (' + error + ')');
        }
        store.cut = false;
        if (store.again && !store.asleep) {
          lumoraStoreFolder.flush();
        }
      });
    },

    // Copies IndexedDB's folder into the file system; a load cut short by the page going away
    // starts again when it is back.
    load: function () {
      var store = Module.lumoraStore;
      lumoraStoreFolder.sync(true, function (error) {
        if (store.loaded) {
          // Too late: the game started without it.
          return;
        }
        if (error && store.cut) {
          store.cut = false;
          store.reload = true;
          if (!store.asleep) {
            lumoraStoreFolder.back();
          }
          return;
        }
        clearTimeout(store.late);
        if (error) {
          console.warn('Lumora: the stored settings could not be read from IndexedDB (' + error + ')');
        }
        store.loaded = true;
        store.busy = false;
      });
    },

    // The page is left (and may be frozen in the back/forward cache), or frozen where it is:
    // nothing of IndexedDB stays open, and copies asked for meanwhile wait for its return. A copy
    // cut short here runs again on pageshow; a page the browser drops from its cache instead of
    // showing again loses that last copy. WebKit leaves a copy started while frozen holding its
    // store for every later page, which would cost every later save.
    away: function () {
      var store = Module.lumoraStore;
      if (!store || store.asleep) {
        return;
      }
      store.asleep = true;
      store.cut = store.busy;
      lumoraStoreFolder.disconnect(true);
    },

    back: function () {
      var store = Module.lumoraStore;
      if (!store || (!store.asleep && !store.reload)) {
        return;
      }
      store.asleep = false;
      if (store.reload) {
        store.reload = false;
        lumoraStoreFolder.load();
      } else if (store.again && !store.busy) {
        lumoraStoreFolder.flush();
      }
    },

  },

  // Mounts IndexedDB's copy of a folder and starts loading it; lumora_store_loaded says when
  // the game may read it: when the load is done, or when it has not answered in time. Then the
  // game starts from what did arrive, and this page never writes the stored copy, which stays as
  // it was for the next visit.
  lumora_mount_store__deps: ['$FS', '$IDBFS', '$lumoraStoreFolder'],
  lumora_mount_store: function (path) {
    var folder = UTF8ToString(path);
    try {
      FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    IDBFS.getDB = lumoraStoreFolder.connect;
    lumoraStoreFolder.path = folder;
    FS.mount(IDBFS, {}, folder);
    var store = { loaded: false, busy: true, again: false, asleep: false, cut: false, reload: false, unread: false };
    Module.lumoraStore = store;
    store.late = setTimeout(function () {
      if (store.loaded) {
        return;
      }
      store.unread = true;
      store.loaded = true;
      store.busy = false;
      lumoraStoreFolder.disconnect(true);
      console.warn('Lumora: the stored settings did not load in time; this visit leaves them as they are');
      lumoraNote('Your saved progress could not be read just now. ' +
        'You can play, but this visit will not change it: reload the page to pick it up again.', 10);
    }, lumoraStoreFolder.patience);
    lumoraStoreFolder.load();
  },

  lumora_store_loaded: function () {
    return Module.lumoraStore && Module.lumoraStore.loaded ? 1 : 0;
  },

  // Copies the folder to IndexedDB. One copy runs at a time; one asked for meanwhile runs
  // after it, so the last state always lands.
  lumora_flush_store__deps: ['$lumoraStoreFolder'],
  lumora_flush_store: function () {
    lumoraStoreFolder.flush();
  },

  // A short note over the game (what a share did), or a lasting one when `seconds` is 0.
  lumora_show_note__deps: ['$lumoraNote'],
  lumora_show_note: function (text, seconds) {
    lumoraNote(UTF8ToString(text), seconds);
  },

  $lumoraNote: function (text, seconds) {
    var box = document.getElementById('lumora-note');
    if (!box) {
      return;
    }
    box.textContent = text;
    box.hidden = false;
    clearTimeout(box.lumoraTimer);
    if (seconds > 0) {
      box.lumoraTimer = setTimeout(function () { box.hidden = true; }, seconds * 1000);
    }
  },

  lumora_show_summary: function (line) {
    var element = document.getElementById('lumora-summary');
    if (element) {
      element.textContent = UTF8ToString(line);
    }
  },

  // navigator.share where the browser has it (with the screenshot when it can share files),
  // else the clipboard and a note.
  lumora_share__deps: ['$FS', 'lumora_show_note'],
  lumora_share: function (titleText, messageText, filePath) {
    var title = UTF8ToString(titleText);
    var message = UTF8ToString(messageText);
    var path = UTF8ToString(filePath);
    var note = function (text) {
      var bytes = lengthBytesUTF8(text) + 1;
      var at = _malloc(bytes);
      stringToUTF8(text, at, bytes);
      _lumora_show_note(at, 4);
      _free(at);
    };
    var toClipboard = function () {
      if (!message) {
        note('Nothing to share yet.');
      } else if (!navigator.clipboard) {
        note(message);
      } else {
        navigator.clipboard.writeText(message).then(
          function () { note('The message is on the clipboard, ready to paste where you share it.'); },
          function () { note(message); });
      }
    };
    if (!navigator.share) {
      toClipboard();
      return;
    }
    var data = { title: title, text: message };
    if (path) {
      try {
        var file = new File([FS.readFile(path)], path.split('/').pop(), { type: 'image/png' });
        if (navigator.canShare && navigator.canShare({ files: [file] })) {
          data.files = [file];
        }
      } catch (e) {
        // no screenshot: the text goes alone
      }
    }
    navigator.share(data).catch(function (error) {
      // The player closing the sheet is no failure; a refusal falls back to the clipboard.
      if (!error || error.name !== 'AbortError') {
        toClipboard();
      }
    });
  },

  // A new tab that gets no hold on the game's page.
  lumora_open_tab: function (address) {
    window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
  },

  // How long the page's frames take on the main thread, for measurements from outside:
  // Module.lumoraFrames holds the first drawn frame's time (it loads the fonts and shaders),
  // then the count, the total and the longest of the frames after it, in milliseconds, and the
  // slow ones among them. The
  // first drawn frame is also marked on the performance timeline.
  lumora_frame_done: function (milliseconds, drawn) {
    if (!drawn) {
      return;
    }
    var stats = Module.lumoraFrames;
    if (!stats) {
      performance.mark('lumora-first-frame');
      Module.lumoraFrames = { first: milliseconds, count: 0, total: 0, longest: 0, slow: [] };
      return;
    }
    stats.count += 1;
    // Frames past two 60ths, by number, for finding what made them long.
    if (milliseconds > 33 && stats.slow.length < 100) {
      stats.slow.push([stats.count, Math.round(milliseconds)]);
    }
    stats.total += milliseconds;
    stats.longest = Math.max(stats.longest, milliseconds);
  },

  // The first press of any kind wakes the sound; leaving the page stores the settings.
  lumora_watch_page__deps: ['$lumoraStoreFolder'],
  lumora_watch_page: function () {
    var wake = function () {
      Module.ccall('LumoraResumeSound', null, [], []);
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
      window.addEventListener(name, wake, { capture: true });
    });
    // A page left for another address may be kept, frozen, in the back/forward cache
    // (`persisted`); Chromium also freezes pages where they are. Either way nothing of IndexedDB
    // stays open while it is frozen (see lumoraStoreFolder).
    window.addEventListener('pagehide', function (event) {
      Module.ccall('LumoraPageHidden', null, [], []);
      if (event.persisted) {
        lumoraStoreFolder.away();
      } else {
        lumoraStoreFolder.disconnect(false);
      }
    });
    document.addEventListener('freeze', lumoraStoreFolder.away);
    window.addEventListener('pageshow', function (event) {
      if (event.persisted) {
        lumoraStoreFolder.back();
      }
    });
    document.addEventListener('resume', lumoraStoreFolder.back);
  },
});
