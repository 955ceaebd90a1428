// Runs inside facefall.js before the game starts.
// The per-user folder SDL gives the game (/libsdl/...) is kept in the browser's IndexedDB:
// read back before main() runs, written by the save file after each save (FS.syncfs).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('facefall-save');
  facefallHealStorage('/libsdl', function (repaired) {
    FS.syncfs(true, function (err) {
      if (err) {
        console.error('save file: the browser storage cannot be read (' + err + '); the game starts from defaults');
        facefallNotice(facefallPageText('WebPageSaveUnread'));
      } else if (repaired.length) {
        console.warn('save file: the browser storage was repaired (' + repaired.join(', ') + '); what could be read is kept');
        facefallNotice(facefallPageText('WebPageSaveRepaired'));
      }
      removeRunDependency('facefall-save');
    });
  });
});

// The save file calls this when a save did not reach the browser's storage.
Module['facefallSaveFailed'] = function (message) {
  console.error(message);
  facefallNotice(facefallPageText('WebPageSaveFailed'), message);
};

// A short notice over the game, gone after a few seconds.
function facefallNotice(text, detail) {
  var NOTICE_SECONDS = 8;
  var show = function () {
    var notice = document.getElementById('facefall-notice');
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'facefall-notice';
      notice.setAttribute('role', 'status');
      notice.style.cssText = 'position:fixed;left:50%;bottom:5%;transform:translateX(-50%);max-width:80%;' +
        'padding:0.6em 1em;border-radius:0.6em;background:rgba(40,30,20,0.85);color:#fff;' +
        'font:16px sans-serif;text-align:center;z-index:10;pointer-events:none';
      document.body.appendChild(notice);
    }
    notice.textContent = text;
    notice.title = detail || '';
    notice.hidden = false;
    clearTimeout(facefallNotice.timer);
    facefallNotice.timer = setTimeout(function () { notice.hidden = true; }, NOTICE_SECONDS * 1000);
  };
  if (document.body) show();
  else document.addEventListener('DOMContentLoaded', show);
}

// Puts right what IndexedDB holds for the mounted folder before it is read into memory, so
// one bad record cannot hide the rest: a folder stored as something else becomes a folder
// again (its bytes kept beside it as <path>.corrupt-<unix time>), a folder a file needs is
// made where it is missing, and a record that is neither a folder nor a file entry becomes
// a file of whatever bytes it holds, or goes. Calls back with the paths it repaired.
function facefallHealStorage(mountpoint, done) {
  var STORE = 'FILE_DATA'; // IDBFS's object store: path -> {timestamp, mode, contents}
  var FOLDER_MODE = 16877, FILE_MODE = 33188; // 040755, 0100644
  var kind = function (v) { return v && typeof v.mode === 'number' ? v.mode & 61440 : -1; };
  var bytesOf = function (v) {
    var c = v && v.contents;
    if (ArrayBuffer.isView(c)) return new Uint8Array(c.buffer, c.byteOffset, c.byteLength).slice();
    if (c instanceof ArrayBuffer) return new Uint8Array(c.slice(0));
    if (Array.isArray(c)) return Uint8Array.from(c);
    if (typeof c === 'string') return new TextEncoder().encode(c);
    return null;
  };
  var isFolder = function (v) { return kind(v) === 16384; };
  var isFile = function (v) { return kind(v) === 32768 && bytesOf(v) !== null && v.timestamp instanceof Date; };
  var parent = function (p) { return p.substring(0, p.lastIndexOf('/')); };
  var request;
  try {
    request = indexedDB.open(mountpoint);
  } catch (e) {
    return done([]);
  }
  request.onerror = function (e) { e.preventDefault(); done([]); };
  request.onsuccess = function () {
    var db = request.result;
    if (!db.objectStoreNames.contains(STORE)) { // nothing stored yet
      db.close();
      return done([]);
    }
    var records = {}, repaired = [];
    var transaction = db.transaction([STORE], 'readwrite');
    var store = transaction.objectStore(STORE);
    transaction.oncomplete = function () { db.close(); done(repaired); };
    transaction.onerror = transaction.onabort = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      db.close();
      done(repaired);
    };
    store.openCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (cursor) {
        records[cursor.primaryKey] = cursor.value;
        cursor.continue();
        return;
      }
      var now = new Date(), stamp = Math.floor(now.getTime() / 1000);
      var folders = {};
      Object.keys(records).forEach(function (path) {
        for (var p = parent(path); p.length > mountpoint.length; p = parent(p)) folders[p] = true;
      });
      Object.keys(folders).forEach(function (path) {
        var v = records[path];
        if (isFolder(v)) return;
        var bytes = v === undefined ? null : bytesOf(v);
        if (bytes && bytes.length) store.put({ timestamp: now, mode: FILE_MODE, contents: bytes }, path + '.corrupt-' + stamp);
        store.put({ timestamp: now, mode: FOLDER_MODE }, path);
        repaired.push(path);
      });
      Object.keys(records).forEach(function (path) {
        var v = records[path];
        if (folders[path] || isFolder(v) || isFile(v)) return;
        var bytes = bytesOf(v);
        if (bytes) store.put({ timestamp: now, mode: FILE_MODE, contents: bytes }, path);
        else store.delete(path);
        repaired.push(path);
      });
    };
  };
}
