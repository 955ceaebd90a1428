/*
 * Turns sound names into clips and passes them to SoundManager. The short play calls fill in their
 * fixed arguments and meet in the long PlaySound, which gets the clip from the cache and picks the
 * manager call for the sound type. Muting works through the manager's global volumes, and both the
 * application's pause event and the native entry points for pause and resume go through
 * SetPlayable.
 */
#include "framework/sound/HQSound.h"

#include "framework/assets/AssetUtils.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {
namespace {
constexpr const char* SOUND_FOLDER = "Sounds";
}

std::shared_ptr<engine::AudioClip> HQSound::GetAudioClip(const std::string& soundName) {
    // A remembered miss is found here too and returned as null without another load.
    if (auto it = audioClips->find(soundName); it != audioClips->end()) return it->second;
    auto clip = AssetUtils::Get<engine::AudioClip>(soundName, std::string(SOUND_FOLDER));
    audioClips->emplace(soundName, clip);
    return clip;
}

void HQSound::PreloadAudioClip(const std::string& soundName) {
    // Tests for the name, not for a clip, so a name that failed once is not loaded again.
    if (!audioClips->contains(soundName)) GetAudioClip(soundName);
}

// Unmuting sets full volume; a level set before the mute is not restored.
void HQSound::setMute(bool mute) { SetGlobalVolume(mute ? 0.f : 1.f); }
void HQSound::setSoundMute(bool mute) { SetGlobalSoundsVolume(mute ? 0.f : 1.f); }
void HQSound::setMusicMute(bool mute) { SetGlobalMusicVolume(mute ? 0.f : 1.f); }

int HQSound::PlayMusic(const std::string& soundName, float volume, bool loop, float atTime) {
    // SoundType is a scoped enum that converts to neither bool nor float, so this call can only
    // pick the long overload.
    return PlaySound(soundName, SoundType::Music, volume, loop, atTime, std::nullopt, false);
}

int HQSound::PlayUISound(const std::string& soundName, float volume) {
    return PlaySound(soundName, SoundType::UISound, volume, false, 0, std::nullopt, false);
}

int HQSound::PlaySound(const std::string& soundName, bool loop, float volume, bool ignoreDup) {
    return PlaySound(soundName, SoundType::Sound, volume, loop, 0, std::nullopt, ignoreDup);
}

int HQSound::PlaySound(const std::string& soundName, float volume, bool loop, float atTime) {
    return PlaySound(soundName, SoundType::Sound, volume, loop, atTime, std::nullopt, false);
}

int HQSound::Play3DSound(const std::string& soundName, float volume, engine::Vec3 worldPos, bool loop, float atTime) {
    return PlaySound(soundName, SoundType::Sound, volume, loop, atTime, worldPos, false);
}

int HQSound::PlaySound(const std::string& soundName, SoundType type, float volume, bool loop, float atTime,
                       std::optional<engine::Vec3> worldPos, bool ignoreDuplicate) {
    if (soundName.empty()) return -1;
    auto clip = GetAudioClip(soundName);
    // Each kind takes only some of the arguments: atTime reaches music alone, worldPos and
    // ignoreDuplicate reach sound effects alone, and interface sounds also drop the loop flag.
    switch (type) {
    case SoundType::Music:
        return SoundManager::PlayMusic(clip, volume, loop, false, atTime);
    case SoundType::Sound:
        return SoundManager::PlaySound(clip, volume, loop, worldPos, ignoreDuplicate);
    case SoundType::UISound:
        return SoundManager::PlayUISound(clip, volume);
    }
    return -1;
}

void HQSound::StopAudio(int audioID) {
    // The pointer is looked up and used at once, never kept, because a finished audio is deleted.
    if (Audio* a = GetAudio(audioID)) a->Stop();
}

Audio* HQSound::GetAudio(int audioID) { return SoundManager::GetAudio(audioID); }

void HQSound::SetSingleAudioVolume(int audioID, float volume) {
    if (Audio* a = GetAudio(audioID)) a->SetVolume(volume);
}

void HQSound::ResetSound() { ReleaseAll(); }

void HQSound::OnApplicationPause(bool paused) { SetPlayable(!paused); }

void HQSound::SetPlayable(bool playable) {
    if (playable) {
        ResumeAllMusic();
        setMute(false);
    } else {
        // Only music is paused. Other sounds are just silenced by the global volume, so a short
        // effect may run out unheard while the application is away.
        PauseAllMusic();
        setMute(true);
    }
}

FACEFALL_COMPONENT(HQSound) {}

} // namespace KWGameUtil

extern "C" {

// HQSound names this function and IOSClientResumeGame as friends because SetPlayable is private.
const char* IOSClientPauseGame(const char*) {
    KWGameUtil::HQSound::SetPlayable(false);
    return "Sound Pause";
}

const char* IOSClientResumeGame(const char*) {
    KWGameUtil::HQSound::SetPlayable(true);
    return "Sound Resume";
}

// Changes the music volume alone: nothing is paused here, and sound effects keep their own volume.
const char* IOSClientShutUpBGM(const char*) {
    KWGameUtil::HQSound::setMusicMute(true);
    return "ShutUp BGM";
}

const char* IOSClientPlayBGM(const char*) {
    KWGameUtil::HQSound::setMusicMute(false);
    return "Play BGM";
}
}
