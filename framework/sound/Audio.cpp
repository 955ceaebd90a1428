/*
 * Plays one clip on a source borrowed from AudioSourcePool and gives it back in Release, which the
 * destructor also calls. Play and Stop set up a fade through SetVolume; Update then moves the
 * volume along it, writes the result to the source and ends a stop once silent. The source may be
 * destroyed elsewhere, so source_ is checked for null before each use.
 */
#include "framework/sound/Audio.h"

#include "engine/audio/AudioClip.h"
#include "framework/sound/AudioSourcePool.h"
#include "framework/sound/SoundManager.h"

#include <algorithm>

namespace KWGameUtil {
namespace {
int gNextId = 0;
}

Audio::Audio(AudioType type, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist, float volume,
             float fadeInSeconds, float fadeOutSeconds, std::optional<engine::Vec3> position)
    : id_(gNextId++), type_(type), clip_(std::move(clip)), loop_(loop), persist_(persist), position_(position),
      fadeIn_(std::max(0.f, fadeInSeconds)), fadeOut_(std::max(0.f, fadeOutSeconds)),
      target_(std::clamp(volume, 0.f, 1.f)) {}

Audio::~Audio() { Release(); }

bool Audio::IsPlaying() const { return source_ && source_->isPlaying(); }

bool Audio::Finished() const {
    // An audio not yet played must not count as finished, or the manager could release it before
    // its start.
    if (!activated_) return false;
    if (paused_) return !source_; // a paused audio waits for its resume
    return !IsPlaying();
}

void Audio::Play() { Play(target_); }

void Audio::Play(float volume) {
    // A repeated Play restarts on the source already held; a new one is taken only at first or
    // after Release.
    if (!holdsSource_) {
        source_ = AudioSourcePool::Get(position_);
        holdsSource_ = true;
    }
    activated_ = true;
    paused_ = false;
    stopping_ = false;
    engine::AudioSource* s = source_.Get();
    if (!s) return;
    s->clip = clip_;
    s->loop = loop_;
    s->Stop();
    if (startTime_ > 0) s->SetTime(startTime_);
    SetVolume(volume, fadeIn_, 0);
    // Set before starting, so that the clip is not first heard at the source's old volume.
    s->volume = volume_ * Multiplier();
    s->Play();
}

void Audio::Stop() {
    if (!activated_ || stopping_) return;
    stopping_ = true;
    paused_ = false;
    if (auto* s = source_.Get()) s->UnPause(); // a paused audio fades out too
    SetVolume(0, fadeOut_);
    // Without a fade the volume is already 0 here, so this call stops the source at once instead
    // of a frame later.
    if (fadeOut_ <= 0) Update(0);
}

void Audio::Pause() {
    // Only a playing source is marked paused: a stopped one so marked would never count as
    // finished while its source lives.
    if (auto* s = source_.Get(); s && s->isPlaying()) {
        s->Pause();
        paused_ = true;
    }
}

void Audio::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (auto* s = source_.Get()) s->UnPause();
}

void Audio::SetVolume(float volume) {
    const float v = std::clamp(volume, 0.f, 1.f);
    SetVolume(v, v > target_ ? fadeOut_ : fadeIn_, volume_);
}

void Audio::SetVolume(float volume, float fadeSeconds) { SetVolume(volume, fadeSeconds, volume_); }

void Audio::SetVolume(float volume, float fadeSeconds, float startVolume) {
    target_ = std::clamp(volume, 0.f, 1.f);
    fadeFrom_ = std::clamp(startVolume, 0.f, 1.f);
    volume_ = fadeFrom_;
    fadeSeconds_ = std::max(0.f, fadeSeconds);
    fadeElapsed_ = 0;
    if (fadeSeconds_ <= 0) volume_ = target_;
}

float Audio::Multiplier() const {
    float m = SoundManager::GlobalVolume();
    if (type_ == AudioType::Music) m *= SoundManager::GlobalMusicVolume();
    if (type_ == AudioType::Sound) m *= SoundManager::GlobalSoundsVolume();
    return m;
}

void Audio::Update(float dt) {
    engine::AudioSource* s = source_.Get();
    if (!s) return;
    if (volume_ != target_) {
        fadeElapsed_ += dt;
        // Linear fade: from 0 to 0.8 over 2 s, 0.5 s elapsed gives k = 0.25 and volume 0.2. The
        // cap at 1 keeps a long frame from overshooting the target.
        const float k = fadeSeconds_ > 0 ? std::min(1.f, fadeElapsed_ / fadeSeconds_) : 1.f;
        volume_ = fadeFrom_ + (target_ - fadeFrom_) * k;
    }
    s->volume = volume_ * Multiplier();
    if (stopping_ && volume_ <= 0) {
        stopping_ = false;
        s->Stop();
    }
}

void Audio::Release() {
    if (!holdsSource_) return;
    // Cleared first, so the destructor finds nothing to do after an explicit Release.
    holdsSource_ = false;
    if (auto* s = source_.Get()) {
        s->Stop();
        // The position chose the pool in Get and must choose the same one here: a 2D source
        // returned as 3D would deactivate the manager's own object.
        AudioSourcePool::Dispose(s, position_.has_value());
    }
    source_.Reset();
}

} // namespace KWGameUtil
