// The page's screenshots, copied and encoded by the browser: the canvas is copied in the task
// that drew it (its picture is gone once shown), then turned into a PNG away from the game's
// frames and written where the game asked. Linked with --js-library.
mergeInto(LibraryManager.library, {
  lumora_capture_png__deps: ['$FS', '$lumoraStoreFolder'],
  lumora_capture_png: function (x, top, width, height, pathText) {
    var canvas = Module.canvas;
    if (!canvas || typeof createImageBitmap !== 'function' || !window.Blob || !Blob.prototype.arrayBuffer) {
      return 0;
    }
    var path = UTF8ToString(pathText);
    var copy;
    try {
      copy = createImageBitmap(canvas, x, top, width, height);
    } catch (e) {
      return 0;
    }
    copy
      .then(function (bitmap) {
        var sheet = document.createElement('canvas');
        sheet.width = width;
        sheet.height = height;
        sheet.getContext('2d').drawImage(bitmap, 0, 0);
        bitmap.close();
        return new Promise(function (resolve, reject) {
          sheet.toBlob(function (blob) {
            if (blob) {
              resolve(blob);
            } else {
              reject(new Error('the browser gave no PNG'));
            }
          }, 'image/png');
        });
      })
      .then(function (blob) { return blob.arrayBuffer(); })
      .then(function (bytes) {
        // Written whole under another name, then put in place: a share never sees half a file.
        var part = path + '.part';
        FS.writeFile(part, new Uint8Array(bytes));
        FS.rename(part, path);
        // A picture in the stored folder goes to IndexedDB as soon as it lands, not with
        // whatever the game stores next.
        var kept = lumoraStoreFolder.path;
        if (kept && path.indexOf(kept + '/') === 0) {
          lumoraStoreFolder.flush();
        }
      })
      .catch(function (error) {
        console.warn('Lumora: the screenshot could not be stored (' + error + ')');
      });
    return 1;
  },
});
