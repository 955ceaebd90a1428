// Runs inside facefall.js: the player's files (SDL's per-user folder /libsdl, kept in the
// browser's IndexedDB by web/pre.js) reach the storage at once. FS.syncfs first reads back
// what the storage holds, which takes a while, so a page reloaded or closed straight after a
// save lost it; here the storage's listing is kept from the start, and a sync compares the
// folder with it and hands every change to one IndexedDB transaction before it returns.

// IDBFS names the folder's database, and finds its files, by the mount point alone.
const FACEFALL_SAVE_MOUNT = { mountpoint: '/libsdl' };
// What the storage holds ({db, entries: {path: {timestamp}}}); null until it has been read,
// and again after a failed write, when the next sync falls back to FS.syncfs.
let facefallStored = null;

/// Says what went wrong; a save that did not reach the storage also shows the page's notice.
function facefallSaveProblem(what, err) {
  const message = 'save file: the browser\'s storage ' + what + ' (' + err + ')';
  if (what.startsWith('did not take') && Module['facefallSaveFailed']) Module['facefallSaveFailed'](message);
  else console.error(message);
}

/// Reads the storage's listing, so that later syncs need not.
function facefallReadStored() {
  IDBFS.getRemoteSet(FACEFALL_SAVE_MOUNT, (err, remote) => {
    if (err) facefallSaveProblem('cannot be listed', err);
    else facefallStored = { db: remote.db, entries: remote.entries };
  });
}

/// Hands every change of the save folder since the last sync to the storage now.
Module['facefallPersist'] = function () {
  if (!facefallStored) {
    FS.syncfs(false, (err) => {
      if (err) facefallSaveProblem('did not take the save', err);
      else facefallReadStored();
    });
    return;
  }
  IDBFS.getLocalSet(FACEFALL_SAVE_MOUNT, (err, local) => {
    if (err) return facefallSaveProblem('did not take the save: the folder cannot be read', err);
    const stored = facefallStored.entries;
    // Two saves in one millisecond leave the same timestamp: each write is a new file renamed
    // into place, so the file's node tells them apart.
    for (const path of Object.keys(local.entries)) {
      const node = FS.lookupPath(path).node;
      local.entries[path].node = node.id;
      local.entries[path].size = node.usedBytes;
    }
    const changed = (path) => {
      const was = stored[path], now = local.entries[path];
      return !was || was.timestamp.getTime() !== now.timestamp.getTime() ||
        (was.node !== undefined && (was.node !== now.node || was.size !== now.size));
    };
    const put = Object.keys(local.entries).filter(changed);
    const gone = Object.keys(stored).filter((path) => !local.entries[path]);
    if (!put.length && !gone.length) return;
    let transaction;
    try {
      transaction = facefallStored.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const path of put.sort()) {
        IDBFS.loadLocalEntry(path, (err, entry) => {
          if (err) throw err;
          store.put(entry, path);
        });
      }
      for (const path of gone.sort().reverse()) store.delete(path);
    } catch (e) {
      if (transaction) transaction.abort();
      facefallStored = null;
      return facefallSaveProblem('did not take the save', e);
    }
    const failed = () => {
      facefallStored = null;
      facefallSaveProblem('did not take the save', transaction.error);
    };
    transaction.onerror = (e) => e.preventDefault();
    transaction.onabort = failed;
    // Sent to the storage now, not when this task ends: the page may be going.
    if (transaction.commit) transaction.commit();
    facefallStored.entries = local.entries;
  });
};

// The listing is read once the folder has been put right and read back (web/pre.js), just
// before the game starts; saves until it is in take FS.syncfs.
// (addOnPreMain exists once the runtime is set up, when preRun runs.)
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => addOnPreMain(() => facefallReadStored()));
