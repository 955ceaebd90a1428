#include "engine/platform/Share.h"

#include "engine/core/Log.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The share sheet may be refused (no gesture, the player closed it): the clipboard is the
// fallback then; a page without either keeps quiet.
// JavaScript written without arrows: the formatter splits "=>" into "= >", which is no JavaScript.
EM_JS(void, facefall_share_text, (const char* utf8), {
    const text = UTF8ToString(utf8);
    const copy = function() {
        if (navigator.clipboard && navigator.clipboard.writeText)
            navigator.clipboard.writeText(text).catch(function(){});
    };
    try {
        if (navigator.share)
            navigator.share({text : text}).catch(copy);
        else
            copy();
    } catch (e) {
        copy();
    }
});
#endif

namespace engine {

bool ShareText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    facefall_share_text(text.c_str());
    return true;
#else
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy") return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("share: the clipboard refused the text (") + SDL_GetError() + ")");
        return false;
    }
    return true;
#endif
}

} // namespace engine
