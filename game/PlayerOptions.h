#pragma once
// The player's display and vibration options, kept in options.json beside the save file (save.json holds
// only its five records). An engine module: read from the save folder when first asked for,
// and written back whenever an option changes. A file that cannot be read is handled as the
// save file is (engine/data/SaveFile.h): set aside, or left alone with saving off, and the
// defaults apply.
//
//   engine.GetModule<PlayerOptions>().SetNextPreview(false); // --no-preview

#include "engine/data/SaveFile.h"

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

    explicit PlayerOptions(engine::Engine&);

    bool NextPreview() const { return file_.Load<bool>(NEXT_PREVIEW, true); }
    /// Sets the option and writes the file; false (and one error line) when it could not be
    /// written, the new value holding for this run all the same.
    bool SetNextPreview(bool on);
    bool Vibration() const { return file_.Load<bool>(VIBRATION, true); }
    /// As SetNextPreview, for the vibration switch.
    bool SetVibration(bool on);

    const engine::SaveFile& File() const { return file_; }

private:
    engine::SaveFile file_;
};
