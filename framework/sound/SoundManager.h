#pragma once
// The sound manager: plays clips as music, sounds and interface sounds, each an Audio
// with an integer ID, and runs their fades. Its component lives on a scene object that
// survives scene changes (found in the scene, e.g. an HQSound, or made on first use);
// every frame it lets the source pool expire idle sources, then steps every audio and
// releases the finished ones, giving their sources back to the pool.
//
// Volumes heard: audio volume × GlobalVolume × (GlobalMusicVolume for music,
// GlobalSoundsVolume for sounds; interface sounds take the global volume only).
// Main thread only.

#include "engine/core/Math.h"
#include "framework/sound/Audio.h"
#include "framework/util/MonoSingleton.h"

#include <map>
#include <memory>
#include <optional>

namespace KWGameUtil {

class SoundManager : public MonoSingleton<SoundManager> {
public:
    /// Fade-in and fade-out of music started without explicit times, in seconds.
    static constexpr float MUSIC_FADE_SECONDS = 1.0f;

    static float GlobalVolume() { return S().globalVolume; }
    static void SetGlobalVolume(float v);
    static float GlobalMusicVolume() { return S().globalMusicVolume; }
    static void SetGlobalMusicVolume(float v);
    static float GlobalSoundsVolume() { return S().globalSoundsVolume; }
    static void SetGlobalSoundsVolume(float v);

    // Each of the running engine, false in a new one.
    /// When set, playing music whose clip is already registered returns that audio's ID.
    static inline const engine::EngineLocal<bool> IgnoreDuplicateMusic{false};
    /// When set, every sound play ignores duplicates.
    static inline const engine::EngineLocal<bool> IgnoreDuplicateSounds{false};
    static inline const engine::EngineLocal<bool> IgnoreDuplicateUISounds{false};

    /// Stops all music (each over its own fade-out), then plays the clip fading in over
    /// MUSIC_FADE_SECONDS from `atTime` seconds in. A missing clip logs an error; the ID
    /// is still returned (the audio ends at once).
    static int PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume = 1, bool loop = true,
                         bool persist = false, float atTime = 0);
    static int PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop, bool persist,
                         float fadeInSeconds, float fadeOutSeconds, float atTime);
    /// Starts at once, no fades; 3D at `position` when one is given. With `ignoreDuplicate`
    /// a registered sound of the same clip is returned instead and nothing starts.
    static int PlaySound(std::shared_ptr<engine::AudioClip> clip, float volume = 1, bool loop = false,
                         std::optional<engine::Vec3> position = std::nullopt, bool ignoreDuplicate = false);
    /// Once, no fades, 2D.
    static int PlayUISound(std::shared_ptr<engine::AudioClip> clip, float volume = 1);

    /// Looked for among music, then sounds, then interface sounds; nullptr when unknown.
    static Audio* GetAudio(int audioID);
    static Audio* GetMusicAudio(int audioID);
    static Audio* GetSoundAudio(int audioID);
    static Audio* GetUISoundAudio(int audioID);
    /// Number of registered audios of all kinds (tests, tools).
    static size_t AudioCount();

    static void StopAll();
    static void StopAllMusic();
    static void StopAllSounds();
    static void StopAllUISounds();
    static void PauseAll();
    static void PauseAllMusic();
    static void PauseAllSounds();
    static void ResumeAll();
    static void ResumeAllMusic();
    static void ResumeAllSounds();
    /// Releases every audio at once (sources back to the pool) and forgets them.
    static void ReleaseAll();

    /// The manager's frame step (also run by the component every frame).
    static void Step(float deltaSeconds);

    void Update() override;
    void OnDestroy() override;

private:
    using AudioMap = std::map<int, std::unique_ptr<Audio>>;
    static AudioMap& Map(Audio::AudioType type);
    static Audio* Find(AudioMap& map, int id);
    static Audio* FindByClip(AudioMap& map, const std::shared_ptr<engine::AudioClip>& clip);
    static int StartAudio(Audio::AudioType type, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist,
                          float volume, float fadeIn, float fadeOut, float atTime,
                          std::optional<engine::Vec3> position);
    static void ApplyVolumes();

    /// The audios and volumes of the running engine.
    struct State {
        AudioMap music;
        AudioMap sounds;
        AudioMap uiSounds;
        float globalVolume = 1;
        float globalMusicVolume = 1;
        float globalSoundsVolume = 1;
    };
    static State& S() { return state_.get(); }
    static inline const engine::EngineLocal<State> state_;
};

} // namespace KWGameUtil
