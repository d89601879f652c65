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

  // Mounts IndexedDB's copy of a folder and starts loading it; lumora_store_loaded says when
  // it is done.
  lumora_mount_store__deps: ['$FS', '$IDBFS'],
  lumora_mount_store: function (path) {
    var folder = UTF8ToString(path);
    try {
      FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    FS.mount(IDBFS, {}, folder);
    Module.lumoraStore = { loaded: false, busy: true, again: false };
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('Lumora: the stored settings could not be read from IndexedDB (' + error + ')');
      }
      Module.lumoraStore.loaded = true;
      Module.lumoraStore.busy = false;
    });
  },

  lumora_store_loaded: function () {
    return Module.lumoraStore && Module.lumoraStore.loaded ? 1 : 0;
  },

  // Copies the folder to IndexedDB. One copy runs at a time; one asked for meanwhile runs
  // after it, so the last state always lands.
  lumora_flush_store__deps: ['$FS'],
  lumora_flush_store: function () {
    var store = Module.lumoraStore;
    if (!store || !store.loaded) {
      return;
    }
    if (store.busy) {
      store.again = true;
      return;
    }
    var run = function () {
      store.busy = true;
      store.again = false;
      FS.syncfs(false, function (error) {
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
  },

  // A short note over the game (what a share did), or a lasting one when `seconds` is 0.
  lumora_show_note: function (text, seconds) {
    var box = document.getElementById('lumora-note');
    if (!box) {
      return;
    }
    box.textContent = UTF8ToString(text);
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
  lumora_watch_page: function () {
    var wake = function () {
      Module.ccall('LumoraResumeSound', null, [], []);
    };
    ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
      window.addEventListener(name, wake, { capture: true });
    });
    window.addEventListener('pagehide', function () {
      Module.ccall('LumoraPageHidden', null, [], []);
    });
  },
});
