#pragma once
// The languages the player's system prefers, best first, as locale codes ("de-DE", "zh-Hant-TW",
// "fr"): what Localization follows until the player picks one.
//
// The browser's navigator.languages and the other systems' lists come through SDL's
// SDL_GetPreferredLocales. On Linux and the BSDs SDL reads LANG before LANGUAGE and skips
// LC_ALL and LC_MESSAGES, so there the environment is read as gettext reads it instead
// (LocaleEnvironmentLanguages), which is what the desktop's other programs follow.

#include <string>
#include <vector>

namespace engine {

std::vector<std::string> PreferredLanguages();

/// gettext's reading of the environment: the messages locale is the first set of LC_ALL,
/// LC_MESSAGES and LANG; when it is "C" or "POSIX" nothing is preferred (English), otherwise
/// LANGUAGE's list ("de:fr") comes first, then that locale. Codes normalised ("de_DE.UTF-8"
/// reads "de-DE"), each once.
std::vector<std::string> LocaleEnvironmentLanguages();

} // namespace engine
