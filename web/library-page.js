// JavaScript library of the web build (--js-library): Emscripten's own functions as the page
// wants them.
mergeInto(LibraryManager.library, {
  // SDL makes the canvas's backing store its CSS size times this: the device's pixels per CSS
  // pixel, up to the page's cap (Module.maxPixelRatio), so a DPR 3 phone draws 4 of its 9
  // pixels per CSS pixel and the browser scales them up.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    return Module['maxPixelRatio'] ? Math.min(ratio, Module['maxPixelRatio']) : ratio;
  },
});
