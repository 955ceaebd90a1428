#pragma once
// One audio of the sound manager: a clip played on a pooled audio source, with its own
// volume, fades and ID. Made and owned by SoundManager; refer to it by ID across frames
// (SoundManager::GetAudio), since a finished audio is released and its object deleted.

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>

namespace engine {
class AudioClip;
}

namespace KWGameUtil {

class Audio {
public:
    enum class AudioType { Music, Sound, UISound };

    Audio(AudioType type, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist, float volume,
          float fadeInSeconds, float fadeOutSeconds, std::optional<engine::Vec3> position);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    int AudioID() const { return id_; }
    AudioType Type() const { return type_; }
    const std::shared_ptr<engine::AudioClip>& Clip() const { return clip_; }
    bool Loop() const { return loop_; }
    bool Persist() const { return persist_; }
    const std::optional<engine::Vec3>& Position() const { return position_; }
    float FadeInSeconds() const { return fadeIn_; }
    float FadeOutSeconds() const { return fadeOut_; }
    /// The pooled source while the audio holds one; none before Play and after release.
    engine::AudioSource* Source() const { return source_.Get(); }

    /// Current volume of the audio itself (before the manager's multipliers), 0..1.
    float Volume() const { return volume_; }
    /// Volume the audio is fading towards.
    float TargetVolume() const { return target_; }
    /// Its source is playing.
    bool IsPlaying() const;
    bool Paused() const { return paused_; }
    /// Fading out after Stop; stops and is released once silent.
    bool Stopping() const { return stopping_; }
    /// Play was called at least once.
    bool Activated() const { return activated_; }
    /// Done: never again heard; the manager releases it on its next step.
    bool Finished() const;

    /// Takes a source from the pool and starts, fading in from silence over the fade-in time.
    void Play();
    void Play(float volume);
    /// Fades out over the fade-out time, then stops.
    void Stop();
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }
    /// New target, clamped to 0..1: faded over the fade-out time when above the current
    /// target and over the fade-in time otherwise.
    void SetVolume(float volume);
    /// New target reached in `fadeSeconds` from the current volume.
    void SetVolume(float volume, float fadeSeconds);
    /// New target reached in `fadeSeconds`, starting at once from `startVolume`.
    void SetVolume(float volume, float fadeSeconds, float startVolume);
    /// Start position for the next Play, in seconds.
    void SetStartTime(float seconds) { startTime_ = seconds; }

    /// One frame: advances the fade and applies the volume (times the manager's multipliers).
    void Update(float deltaSeconds);
    /// Gives the source back to the pool (stopped). Safe to call twice.
    void Release();

private:
    float Multiplier() const;

    int id_;
    AudioType type_;
    std::shared_ptr<engine::AudioClip> clip_;
    bool loop_;
    bool persist_;
    std::optional<engine::Vec3> position_;
    float fadeIn_, fadeOut_;
    engine::Ref<engine::AudioSource> source_;
    bool holdsSource_ = false;
    float volume_ = 0;
    float target_ = 1;
    float fadeFrom_ = 0;
    float fadeSeconds_ = 0;
    float fadeElapsed_ = 0;
    float startTime_ = 0;
    bool paused_ = false;
    bool stopping_ = false;
    bool activated_ = false;
};

} // namespace KWGameUtil
