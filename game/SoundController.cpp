/*
 * Puts the player's saved switches in front of every cue and the background music. The cue methods
 * all end in PlaySound, which checks the sound switch, records the name for TakePlayedCues and
 * then hands the clip to HQSound. A switch change goes to the settings first, then to the mute
 * state, and last to the save file.
 */
#include "game/SoundController.h"

#include "framework/data/UserSettingData.h"
#include "framework/sound/HQSound.h"
#include "framework/sound/SoundManager.h"
#include "game/UserDataController.h"

#include <algorithm>

using KWGameUtil::HQSound;

namespace {

/// The player's switches; loaded now if nothing has loaded the player data yet.
KWGameUtil::UserSettingData& Settings() {
    UserDataController& data = UserDataController::Instance();
    // InitController creates all three player records, so the Save calls below find them even when
    // a switch is the first thing touched.
    if (!data.SettingData) data.InitController();
    return *data.SettingData;
}

} // namespace

void SoundController::PreloadAll() {
    for (const char* name : {GameBgMusic, ButtonTap, MergeEmoji, MergeWatermelon, Drop, DropHeart, Boom})
        HQSound::PreloadAudioClip(name);
    for (int i = 1; i <= PRELOAD_COMBO_COUNT; ++i) HQSound::PreloadAudioClip(MergeCombo + std::to_string(i));
}

void SoundController::ChangeMusicState(bool isOn) {
    // Read before the change: turning on music that is already on must not restart the track and
    // its fade.
    const bool wasOn = Settings().IsMusicOn();
    // Has to precede PlayGameBgMusic, which returns early while the setting still reads off.
    Settings().ChangeMusicState(isOn);
    HQSound::setMusicMute(!isOn);
    if (!isOn)
        KWGameUtil::SoundManager::StopAllMusic();
    else if (!wasOn)
        PlayGameBgMusic();
    UserDataController::Instance().Save();
}

void SoundController::ChangeSoundState(bool isOn) {
    Settings().ChangeSoundState(isOn);
    HQSound::setSoundMute(!isOn);
    UserDataController::Instance().Save();
}

void SoundController::PlayGameBgMusic() {
    if (!Settings().IsMusicOn()) return;
    KWGameUtil::SoundManager::StopAllMusic();
    const int id = HQSound::PlayMusic(GameBgMusic, 1.0f, true, 0.0f);
    if (KWGameUtil::Audio* music = KWGameUtil::SoundManager::GetMusicAudio(id))
        music->SetVolume(1.0f, BG_MUSIC_FADE_SECONDS, 0.0f);
}

void SoundController::StopGameBgMusic() {
    if (Settings().IsMusicOn()) KWGameUtil::SoundManager::StopAllMusic();
}

int SoundController::PlaySound(const std::string& soundName, bool loop, float volume, bool ignoreDup) {
    if (!Settings().IsSoundOn()) return -1;
    std::vector<std::string>& played = Instance().playedCues;
    // With 256 names held, the oldest goes before the new one is added, so the list never passes
    // the cap.
    if (played.size() >= MAX_RECORDED_CUES) played.erase(played.begin());
    played.push_back(soundName);
    return HQSound::PlaySound(soundName, loop, volume, ignoreDup);
}

int SoundController::PlayButtonClick() { return PlaySound(ButtonTap); }
int SoundController::PlayMergeEmoji() { return PlaySound(MergeEmoji); }
int SoundController::PlayMergeWatermelon() { return PlaySound(MergeWatermelon); }
int SoundController::PlayBoom() { return PlaySound(Boom); }
int SoundController::PlayDrop() { return PlaySound(Drop); }
int SoundController::PlayMergeCombo(int index) {
    // Index 3 plays Combo_3; index 15 becomes min(15, 12) and plays Combo_12.
    return PlaySound(MergeCombo + std::to_string(std::min(index, PRELOAD_COMBO_COUNT)));
}
int SoundController::PlayDropHeart() { return PlaySound(DropHeart); }

std::vector<std::string> SoundController::TakePlayedCues() {
    std::vector<std::string> out;
    // Swapping with an empty list hands over the names and leaves the record empty for the next
    // call.
    out.swap(Instance().playedCues);
    return out;
}
