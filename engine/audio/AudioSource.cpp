/*
 * Holds one source's playback state: two flags and a fractional frame position, which the mixer
 * advances through position(). The calls here make no sound themselves; they change what the next
 * mix reads. Stopping and running out both rewind, so a start offset must be set after the clip
 * and before Play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

AudioSource::AudioSource() {
    if (Engine* e = Engine::Current()) e->GetModule<AudioSystem>().Register(this);
}

// Nothing is unregistered here: the audio system holds a Ref and drops it once the source is gone.
AudioSource::~AudioSource() = default;

void AudioSource::Play() {
    if (!clip || (clip->Pending() && !loop)) { // a cue that cannot be heard now is not heard late
        Stop();
        return;
    }
    // A playing or paused source restarts at 0; a stopped one keeps the position SetTime gave it.
    if (playing_) position_ = 0;
    playing_ = true;
    paused_ = false;
    // Keeps the gain ramp from starting at an earlier playback's level.
    hasLastGain = false;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::FinishPlayback() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

float AudioSource::time() const { return float(position_ / (clip ? clip->rate() : AudioClip::RATE)); }

void AudioSource::SetTime(float seconds) {
    const double frames = clip ? double(clip->frames()) : 0;
    const double rate = clip ? clip->rate() : AudioClip::RATE;
    // The last frame is the limit: 5 s into 1000 frames at 1000 per second gives 999, not 5000.
    // Without a clip, or with an empty one, the result is 0.
    position_ = std::clamp(double(seconds) * rate, 0.0, std::max(0.0, frames - 1));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

FACEFALL_COMPONENT(AudioSource) {
    type.Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("bypassEffects", &AudioSource::bypassEffects)
        .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
        .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("priority", &AudioSource::priority)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("reverbZoneMix", &AudioSource::reverbZoneMix)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("spread", &AudioSource::spread)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance);
}

} // namespace engine
