#pragma once
// The game's sound player: plays sounds by name from the "Sounds" folder of the resources
// store through the sound manager. Each clip is loaded once and kept for the whole run; a
// name with no clip is remembered too, so it is not looked for again. Plays return the
// sound manager's audio ID, or -1 when nothing was started.
//
// All operations are static. An HQSound component in the scene is also the sound manager's
// component, and takes the application's pause and resume: music pauses and the global
// volume drops to 0 while the application is away.
//
// PlaySound's second argument is the loop flag when it is a bool and the volume when it is
// any other number: PlaySound("merge", true) loops, PlaySound("merge", 1.0) and
// PlaySound("merge", 1) play once at full volume.

#include "engine/core/EngineLocal.h"
#include "engine/core/Math.h"
#include "framework/sound/SoundManager.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

extern "C" {
/// Entry points for a host application's native side. `info` is not used; each returns
/// a confirmation text that stays valid for the whole run.
const char* IOSClientPauseGame(const char* info);
const char* IOSClientResumeGame(const char* info);
const char* IOSClientShutUpBGM(const char* info);
const char* IOSClientPlayBGM(const char* info);
}

namespace KWGameUtil {

class HQSound : public SoundManager {
public:
    enum class SoundType { Music = 0, Sound = 1, UISound = 2 };

    /// The clip "Sounds/<soundName>", from the cache or loaded now; nullptr if there is none.
    static std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& soundName);
    /// Loads and caches the clip unless the name is cached already (a miss is cached too).
    static void PreloadAudioClip(const std::string& soundName);

    /// Global volume 0 when muting, else 1.
    static void setMute(bool mute = true);
    /// Sound-effect volume 0 when muting, else 1.
    static void setSoundMute(bool mute = true);
    /// Music volume 0 when muting, else 1.
    static void setMusicMute(bool mute = true);

    /// Music: stops the music playing (each fades out), fades in over 1 s.
    static int PlayMusic(const std::string& soundName, float volume = 1, bool loop = true, float atTime = 0);
    /// Interface sound: once, 2D, no fade.
    static int PlayUISound(const std::string& soundName, float volume = 1);
    /// Sound effect; with ignoreDup a sound of the same clip still registered is returned instead.
    static int PlaySound(const std::string& soundName, bool loop = false, float volume = 1, bool ignoreDup = false);
    /// Sound effect (`atTime` is not used for this kind).
    static int PlaySound(const std::string& soundName, float volume, bool loop = false, float atTime = 0);
    /// The same with a volume of another number type (1.0, 1).
    template <class V>
    requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool> &&
             !std::is_same_v<V, float>) static int PlaySound(const std::string& soundName, V volume, bool loop = false,
                                                             float atTime = 0) {
        return PlaySound(soundName, float(volume), loop, atTime);
    }
    /// Sound effect heard from `worldPos`.
    static int Play3DSound(const std::string& soundName, float volume, engine::Vec3 worldPos, bool loop = false,
                           float atTime = 0);
    /// The play all others use. An empty name starts nothing (-1); a name without a clip
    /// still reaches the manager, which logs it and returns an ID.
    static int PlaySound(const std::string& soundName, SoundType type, float volume = 1, bool loop = false,
                         float atTime = 0, std::optional<engine::Vec3> worldPos = std::nullopt,
                         bool ignoreDuplicate = false);

    /// Fades that audio out and releases it; unknown IDs do nothing.
    static void StopAudio(int audioID);
    static Audio* GetAudio(int audioID);
    /// New target volume (0..1) for that audio; unknown IDs do nothing.
    static void SetSingleAudioVolume(int audioID, float volume);
    /// Releases every audio and forgets them.
    static void ResetSound();

    void OnApplicationPause(bool paused) override;

private:
    friend const char* ::IOSClientPauseGame(const char*);
    friend const char* ::IOSClientResumeGame(const char*);

    /// Resumes music and unmutes, or pauses music and mutes.
    static void SetPlayable(bool playable);

    /// Clips by name, misses included, of the running engine (a run keeps what it loaded).
    static inline const engine::EngineLocal<std::map<std::string, std::shared_ptr<engine::AudioClip>>> audioClips;
};

} // namespace KWGameUtil
