#pragma once
// The player's display, vibration and language options, kept in options.json beside the save
// file (save.json holds only its five records). An engine module: read from the save folder
// when first asked for, and written back whenever an option changes. A file that cannot be
// read is handled as the save file is (engine/data/SaveFile.h): set aside, or left alone with
// saving off, and the defaults apply.
//
//   engine.GetModule<PlayerOptions>().SetNextPreview(false); // --no-preview
//   engine.GetModule<PlayerOptions>().SetLanguage("ja");     // every label in Japanese, kept

#include "engine/data/SaveFile.h"

#include <string>

namespace engine {
class Engine;
}

class PlayerOptions {
public:
    static constexpr const char* FILE_NAME = "options.json";
    /// Key of the next-piece preview in the top bar; on by default.
    static constexpr const char* NEXT_PREVIEW = "NEXT_PREVIEW";
    /// Key of the vibration switch (merges and the game over vibrate); on by default.
    static constexpr const char* VIBRATION = "vibration";
    /// Key of the language the player chose (a code of the translations table, "ja");
    /// empty or missing: the game follows the system's preferred languages.
    static constexpr const char* LANGUAGE = "language";

    explicit PlayerOptions(engine::Engine&);

    bool NextPreview() const { return file_.Load<bool>(NEXT_PREVIEW, true); }
    /// Sets the option and writes the file; false (and one error line) when it could not be
    /// written, the new value holding for this run all the same.
    bool SetNextPreview(bool on);
    bool Vibration() const { return file_.Load<bool>(VIBRATION, true); }
    /// As SetNextPreview, for the vibration switch.
    bool SetVibration(bool on);

    /// The language the player chose, as kept; empty when following the system.
    std::string Language() const { return file_.Load<std::string>(LANGUAGE, ""); }
    /// The player picks a language (empty: follow the system's again): every label of every
    /// open screen shows it from the next frame on, and the choice is written to the file;
    /// false (and one error line) when it could not be written, the language changing all
    /// the same.
    bool SetLanguage(const std::string& code);
    /// A language for this run only (--language), shown instead of the kept choice and never
    /// written; set before the game starts.
    void SetRunLanguage(std::string code) { runLanguage_ = std::move(code); }
    /// At start-up (GameManager): shows the run's language, else the kept choice. A kept code
    /// the table does not have is reported once and left in the file; the system's languages
    /// apply.
    void ApplyLanguage();

    const engine::SaveFile& File() const { return file_; }

private:
    engine::SaveFile file_;
    std::string runLanguage_;
};
