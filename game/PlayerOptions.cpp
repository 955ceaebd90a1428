#include "game/PlayerOptions.h"

PlayerOptions::PlayerOptions(engine::Engine&) : file_(engine::SaveFile::DefaultDirectory(), FILE_NAME) {}

bool PlayerOptions::SetNextPreview(bool on) {
    file_.Save<bool>(NEXT_PREVIEW, on);
    return file_.Flush();
}

bool PlayerOptions::SetVibration(bool on) {
    file_.Save<bool>(VIBRATION, on);
    return file_.Flush();
}
