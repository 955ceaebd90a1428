/*
 * Builds an ordered list of locale codes without duplicates, from environment variables on Linux
 * and the BSDs and from SDL elsewhere. Both routes add entries through AddOnce, which normalises a
 * code before comparing it, so different spellings of one locale count as one and the earliest
 * position wins.
 */
#include "engine/platform/PreferredLanguages.h"

#include "engine/data/Localization.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

void AddOnce(std::vector<std::string>& out, std::string_view locale) {
    std::string code = Localization::NormalizeCode(locale);
    if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(std::move(code));
}

} // namespace

std::vector<std::string> LocaleEnvironmentLanguages() {
    std::vector<std::string> out;
    const char* messages = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(var); value && *value) {
            messages = value;
            break;
        }
    // This test comes before LANGUAGE is read, so a messages locale that normalises to nothing
    // makes the whole list empty.
    if (!messages || Localization::NormalizeCode(messages).empty()) return out;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        // "de:fr" adds "de" at the colon, then "fr" as the remainder, where no colon is left and
        // the loop stops.
        for (;;) {
            const size_t colon = rest.find(':');
            AddOnce(out, rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    AddOnce(out, messages);
    return out;
}

std::vector<std::string> PreferredLanguages() {
#if (defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)) &&                     \
    !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    return LocaleEnvironmentLanguages();
#else
    std::vector<std::string> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null; country may be null in a real
        // entry.
        for (const SDL_Locale* l = list; l->language; ++l)
            AddOnce(out, l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
        SDL_free(list);
    }
    return out;
#endif
}

} // namespace engine
