#pragma once
// The game's catalogue of sound cues and the owner of the music and sound switches (kept in
// the player's settings). Cues play through HQSound only while the sound switch is on;
// the background music starts and stops only while the music switch is on. A switch
// change takes effect at once and is saved at once.

#include "framework/util/Singleton.h"

#include <string>
#include <vector>

class SoundController : public KWGameUtil::Singleton<SoundController> {
public:
    // Clip names under "Sounds/".
    static constexpr const char* GameBgMusic = "background_music";
    static constexpr const char* ButtonTap = "button_tap";
    static constexpr const char* MergeEmoji = "merge";
    static constexpr const char* MergeWatermelon = "merge_watermelon";
    static constexpr const char* Drop = "drop";
    static constexpr const char* DropHeart = "drop_heart";
    static constexpr const char* Boom = "boom";
    /// Followed by the combo number: "Combo_2", "Combo_3", ...
    static constexpr const char* MergeCombo = "Combo_";
    /// Combo cues the preload covers: Combo_1 .. Combo_12.
    static constexpr int PRELOAD_COMBO_COUNT = 12;

    /// Loads every cue's clip into the sound player's cache.
    static void PreloadAll();
    /// Sets the music switch and the music volume; off stops the music, off→on restarts it
    /// with its fade-in. Saves.
    static void ChangeMusicState(bool isOn);
    /// Sets the sound switch and the sound-effect volume. Saves.
    static void ChangeSoundState(bool isOn);
    /// With the music switch on: stops any music and plays the background music looping,
    /// fading in from silence over BG_MUSIC_FADE_SECONDS.
    static void PlayGameBgMusic();
    /// With the music switch on: stops all music (each over its fade-out).
    static void StopGameBgMusic();

    static constexpr float BG_MUSIC_FADE_SECONDS = 2.0f;

    // One operation per cue. Each returns the audio ID, or -1 when the sound switch is off
    // (nothing is played then).
    int PlayButtonClick();
    int PlayMergeEmoji();
    int PlayMergeWatermelon();
    int PlayBoom();
    int PlayDrop();
    /// "Combo_" followed by `index`; combos past the last cue (PRELOAD_COMBO_COUNT) play
    /// that last cue, so a long chain keeps its top note instead of asking for a clip that
    /// does not exist.
    int PlayMergeCombo(int index);
    int PlayDropHeart();

    /// The cues played (sound switch on) since the last call, oldest first; for the state
    /// dump of automated runs and for tests. Only the last MAX_RECORDED_CUES are kept, so a
    /// long run that never asks does not grow the list without end.
    static std::vector<std::string> TakePlayedCues();
    static constexpr size_t MAX_RECORDED_CUES = 256;

private:
    friend class KWGameUtil::Singleton<SoundController>;
    SoundController() = default;
    std::vector<std::string> playedCues;

    /// The sound-effect play while the sound switch is on; -1 and nothing played when off.
    static int PlaySound(const std::string& soundName, bool loop = false, float volume = 1.0f, bool ignoreDup = false);
};
