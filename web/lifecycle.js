// Runs inside facefall.js: a page out of sight, frozen or going away pauses the game
// (facefall_set_unseen: no game time passes, the music holds, the sound output is suspended)
// and its save folder goes to the browser's storage; seen again, the game goes on where it
// was.

let facefallUnseen = false;

function facefallSetUnseen(unseen) {
  if (unseen === facefallUnseen) return;
  facefallUnseen = unseen;
  // Before the runtime runs there is no game to pause, and nothing to save.
  if (!runtimeInitialized) return;
  Module['_facefall_set_unseen'](unseen ? 1 : 0);
  // After the pause, which may have written what the game keeps.
  if (unseen && Module['facefallPersist']) Module['facefallPersist']();
}

document.addEventListener('visibilitychange', () => facefallSetUnseen(document.visibilityState === 'hidden'));
document.addEventListener('freeze', () => facefallSetUnseen(true));
document.addEventListener('resume', () => facefallSetUnseen(document.visibilityState === 'hidden'));
window.addEventListener('pagehide', () => facefallSetUnseen(true));
window.addEventListener('pageshow', (e) => {
  if (e.persisted) facefallSetUnseen(document.visibilityState === 'hidden');
});
