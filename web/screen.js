// Runs inside facefall.js: what the engine asks the page about its screen
// (engine/platform/DeviceScreen.cpp): the safe-area insets, in CSS pixels, that a notch,
// rounded corners or a home indicator take from each edge of the page (the page asks for
// them with viewport-fit=cover).

let facefallInsetProbe = null;

Module['facefallSafeInsets'] = function () {
  if (!facefallInsetProbe) {
    facefallInsetProbe = document.createElement('div');
    facefallInsetProbe.style.cssText = 'position: fixed; inset: 0; visibility: hidden; pointer-events: none;' +
      ' padding: env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left);';
    document.body.appendChild(facefallInsetProbe);
  }
  const style = getComputedStyle(facefallInsetProbe);
  return {
    top: parseFloat(style.paddingTop) || 0,
    right: parseFloat(style.paddingRight) || 0,
    bottom: parseFloat(style.paddingBottom) || 0,
    left: parseFloat(style.paddingLeft) || 0,
  };
};
