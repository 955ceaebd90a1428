// Runs inside facefall.js before the game starts.
// The per-user folder SDL gives the game (/libsdl/...) is kept in the browser's IndexedDB:
// read back before main() runs, written by the save file after each save (FS.syncfs).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('facefall-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('save file: the browser storage cannot be read (' + err + '); the game starts from defaults');
    removeRunDependency('facefall-save');
  });
});
