#include "engine/platform/BrowserVibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page may refuse (no user gesture yet, a frame without permission) or lack the call.
EM_JS(void, facefall_vibrate, (int milliseconds), {
    if (typeof navigator == 'undefined' || typeof navigator.vibrate != 'function') return;
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {}
});
#endif

namespace engine {

void BrowserVibration::Vibrate([[maybe_unused]] Vibration v) {
#ifdef __EMSCRIPTEN__
    facefall_vibrate(v.milliseconds);
#endif
}

} // namespace engine
