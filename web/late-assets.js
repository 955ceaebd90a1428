// Runs inside facefall.js: after the first frame the page fetches the asset files the first
// screen does not need (the sounds, packed apart by web/web_assets.py) and writes them into
// the asset folder; the game fills in what it asked for meanwhile
// (facefall_late_assets_arrived). A failed download is said once and tried again when the
// browser is online again; the game plays on without those sounds.

const FACEFALL_LATE_INDEX = '/web/late-assets.json';
// A late file's path: relative, in the asset folder.
const FACEFALL_LATE_PATH = /^(?!.*\.\.)[A-Za-z0-9_][A-Za-z0-9_./-]*$/;

Module['facefallLateAssets'] = 'waiting';

/// Fetches and writes the late files; the promise settles once they are in or have failed.
Module['facefallFetchLateAssets'] = function () {
  let index;
  try {
    index = JSON.parse(FS.readFile(FACEFALL_LATE_INDEX, { encoding: 'utf8' }));
  } catch (e) {
    console.error('facefall: the list of the sounds to download cannot be read (' + e + ')');
    return Promise.resolve();
  }
  const url = Module['locateFile'] ? Module['locateFile'](index.package, '') : index.package;
  Module['facefallLateAssets'] = 'downloading';
  return fetch(url)
    .then((response) => {
      if (!response.ok) throw new Error('HTTP status ' + response.status);
      return response.arrayBuffer();
    })
    .then((buffer) => {
      const bytes = new Uint8Array(buffer);
      if (bytes.length !== index.size) throw new Error(bytes.length + ' bytes instead of ' + index.size);
      for (const file of index.files) {
        if (!FACEFALL_LATE_PATH.test(file.path) || file.offset + file.size > bytes.length) {
          throw new Error('the list names ' + file.path + ' wrongly');
        }
      }
      for (const file of index.files) {
        const path = '/assets/' + file.path;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes.subarray(file.offset, file.offset + file.size));
      }
      Module['_facefall_late_assets_arrived']();
      Module['facefallLateAssets'] = 'arrived';
    })
    .catch((err) => {
      Module['facefallLateAssets'] = 'failed';
      console.error('facefall: the game\'s sounds could not be downloaded (' + err + '); it plays without them for now');
      window.addEventListener('online', () => Module['facefallFetchLateAssets'](), { once: true });
    });
};
