#pragma once
// Our mixer: float mixing of audio sources into interleaved stereo at the output's rate, with
// per-voice volume, stereo pan, pitch and the clip's own rate (linear interpolation: a clip
// at another rate than the output is stepped through, never converted), 3D distance and
// direction, gain ramps across
// each block so volume steps do not click, seamless loops, and a peak limiter on the sum
// so the output never leaves [-CEILING, CEILING] however many sources play at once.

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
public:
    /// Voices heard at once; beyond that the lowest-priority sources only advance.
    static constexpr int MAX_VOICES = 32;
    /// Highest output magnitude.
    static constexpr float CEILING = 0.98f;
    /// Seconds for the limiter to let the level back up after a peak.
    static constexpr float RELEASE_SECONDS = 0.05f;

    /// Mixes `frames` stereo frames of the playing sources into `out` (overwritten) and
    /// advances their playback; a non-looping source that runs out stops.
    void Mix(const std::vector<AudioSource*>& sources, Vec3 listener, float* out, size_t frames);

    /// Advances the playing sources by `frames` as Mix would, without making a sound: for
    /// an output nobody hears.
    void Advance(const std::vector<AudioSource*>& sources, Vec3 listener, size_t frames);

    /// Left and right gain a source gets now (volume, group, mute, pan, 3D), before limiting.
    static void Gains(const AudioSource& source, Vec3 listener, float& left, float& right);

    /// Current limiter gain (1 when nothing is being held down).
    float limiterGain() const { return limiter_; }

    /// Output frames per second (the device's); AudioClip::RATE until set.
    void SetRate(int framesPerSecond) { rate_ = framesPerSecond > 0 ? framesPerSecond : rate_; }
    int rate() const { return rate_; }

private:
    void MixVoice(AudioSource& source, Vec3 listener, float* out, size_t frames, bool audible);

    float limiter_ = 1;
    int rate_ = AudioClip::RATE;
    std::vector<AudioSource*> voices_;
};

} // namespace engine
