/*
 * Changes the player's options by storing the value first and flushing the file second, and picks
 * the language to show at start-up, where a language set for this run comes before the kept one.
 */
#include "game/PlayerOptions.h"

#include "engine/core/Log.h"
#include "engine/data/Localization.h"

using engine::Localization;

namespace {
/// Characters of a stored language code a log line shows (a code is a few; the file may hold anything).
constexpr size_t MAX_CODE_SHOWN = 40;
} // namespace

PlayerOptions::PlayerOptions(engine::Engine&) : file_(engine::SaveFile::DefaultDirectory(), FILE_NAME) {}

bool PlayerOptions::SetNextPreview(bool on) {
    file_.Save<bool>(NEXT_PREVIEW, on);
    return file_.Flush();
}

bool PlayerOptions::SetVibration(bool on) {
    file_.Save<bool>(VIBRATION, on);
    return file_.Flush();
}

bool PlayerOptions::SetLanguage(const std::string& code) {
    Localization::SetLanguage(code);
    // Stores what Localization holds as the choice after the call, not the argument itself.
    file_.Save<std::string>(LANGUAGE, Localization::ChosenLanguage());
    return file_.Flush();
}

void PlayerOptions::ApplyLanguage() {
    if (!runLanguage_.empty()) {
        Localization::SetLanguage(runLanguage_);
        return;
    }
    const std::string kept = Language();
    // An empty code is no error: it skips the warning and reaches the last call, which then
    // follows the system's languages.
    if (!kept.empty() && !Localization::MatchLanguage(Localization::Languages(), kept)) {
        engine::Log::Warning(std::string("options: the language \"") + kept.substr(0, MAX_CODE_SHOWN) + "\" of " +
                             FILE_NAME + " is not one the game has; following the system's languages");
        Localization::SetLanguage("");
        return;
    }
    Localization::SetLanguage(kept);
}
