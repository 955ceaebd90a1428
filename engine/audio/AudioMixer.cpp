#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Attenuation(const AudioSource& s, float distance) {
    const float minD = std::max(s.minDistance, 1e-4f);
    const float maxD = std::max(s.maxDistance, minD);
    if (s.rolloffMode == AudioRolloffMode::Linear) {
        if (maxD <= minD) return distance <= minD ? 1.f : 0.f;
        return std::clamp(1.f - (distance - minD) / (maxD - minD), 0.f, 1.f);
    }
    // Logarithmic (and Custom, which has no curve of its own here): inverse distance,
    // held at its maximum-distance value beyond it.
    return minD / std::clamp(distance, minD, maxD);
}

} // namespace

void AudioMixer::Gains(const AudioSource& s, Vec3 listener, float& left, float& right) {
    float gain = std::clamp(s.volume, 0.f, 1.f);
    if (s.mute) gain = 0;
    if (s.outputAudioMixerGroup)
        gain *= s.outputAudioMixerGroup->mute ? 0.f : std::max(0.f, s.outputAudioMixerGroup->volume);
    float pan = std::clamp(s.panStereo, -1.f, 1.f);
    const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    if (blend > 0) {
        const Vec3 p = s.transform().position();
        const Vec3 d = p - listener;
        const float dist = d.Length();
        const float width = std::clamp(1.f - s.spread / 180.f, -1.f, 1.f);
        const float pan3d = dist > 1e-4f ? std::clamp(d.x / dist, -1.f, 1.f) * width : 0.f;
        gain *= (1 - blend) + blend * Attenuation(s, dist);
        pan = (1 - blend) * pan + blend * pan3d;
    }
    // Balance: the far side fades out, the near side stays at full gain.
    left = gain * (pan <= 0 ? 1.f : 1.f - pan);
    right = gain * (pan >= 0 ? 1.f : 1.f + pan);
}

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, Vec3 listener, float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.f);
    voices_.clear();
    for (AudioSource* s : sources)
        if (s && s->isPlaying() && s->clip && s->clip->frames() && s->IsActiveAndEnabled()) voices_.push_back(s);
    std::stable_sort(voices_.begin(), voices_.end(),
                     [](const AudioSource* a, const AudioSource* b) { return a->priority < b->priority; });
    for (size_t i = 0; i < voices_.size(); ++i) MixVoice(*voices_[i], listener, out, frames, i < size_t(MAX_VOICES));

    // Peak limiter: instant attack, so no sample passes the ceiling; smooth release.
    const float release = 1.f - std::exp(-1.f / (RELEASE_SECONDS * float(rate_)));
    for (size_t f = 0; f < frames; ++f) {
        float& l = out[2 * f];
        float& r = out[2 * f + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float needed = peak > CEILING ? CEILING / peak : 1.f;
        if (needed < limiter_)
            limiter_ = needed;
        else
            limiter_ += (needed - limiter_) * release;
        l = std::clamp(l * limiter_, -CEILING, CEILING);
        r = std::clamp(r * limiter_, -CEILING, CEILING);
    }
}

void AudioMixer::Advance(const std::vector<AudioSource*>& sources, Vec3 listener, size_t frames) {
    for (AudioSource* s : sources)
        if (s && s->isPlaying() && s->clip && s->clip->frames() && s->IsActiveAndEnabled())
            MixVoice(*s, listener, nullptr, frames, false);
    // The limiter lets go as it would over output under the ceiling.
    limiter_ = 1.f - (1.f - limiter_) * std::exp(-float(frames) / (RELEASE_SECONDS * float(rate_)));
}

void AudioMixer::MixVoice(AudioSource& s, Vec3 listener, float* out, size_t frames, bool audible) {
    AudioClip& clip = *s.clip;
    if (clip.Failed()) { // a streamed file that went away: stopped, as at its end
        s.Stop();
        return;
    }
    const size_t len = clip.frames();
    // Clip frames a mixed frame moves on: the pitch, at the clip's rate against the output's.
    const double rateStep = clip.rate() == rate_ ? 1.0 : double(clip.rate()) / double(rate_);
    const double step = std::clamp(double(s.pitch), 0.0, 3.0) * rateStep;
    double& pos = s.position();
    if (pos >= double(len)) pos = s.loop ? std::fmod(pos, double(len)) : double(len);

    float gl = 0, gr = 0;
    Gains(s, listener, gl, gr);
    // Ramp from the gains of the last block so volume changes do not click.
    const float startL = s.hasLastGain ? s.lastGain[0] : gl;
    const float startR = s.hasLastGain ? s.lastGain[1] : gr;
    s.lastGain[0] = gl;
    s.lastGain[1] = gr;
    s.hasLastGain = true;

    if (!audible || (gl == 0 && gr == 0 && startL == 0 && startR == 0)) {
        // Not heard: only move on.
        const double end = pos + step * double(frames);
        if (end < double(len))
            pos = end;
        else if (s.loop)
            pos = std::fmod(end, double(len));
        else
            s.FinishPlayback();
        return;
    }

    const float inv = frames ? 1.f / float(frames) : 0.f;
    const int right = clip.channels() == 2 ? 1 : 0; // mono answers for both sides
    constexpr float scale = 1.f / AudioClip::SAMPLE_SCALE;
    for (size_t f = 0; f < frames; ++f) {
        const size_t i0 = size_t(pos);
        const float t = float(pos - double(i0));
        size_t i1 = i0 + 1;
        if (i1 >= len) i1 = s.loop ? 0 : i0; // a loop reads across the seam
        const float k = float(f) * inv;
        const float al = startL + (gl - startL) * k;
        const float ar = startR + (gr - startR) * k;
        const int16_t* a = clip.Frame(i0);
        const int16_t* b = clip.Frame(i1); // keeps `a` (see AudioClip::Frame)
        const float l0 = float(a[0]) * scale, l1 = float(b[0]) * scale;
        const float r0 = float(a[right]) * scale, r1 = float(b[right]) * scale;
        out[2 * f] += (l0 + (l1 - l0) * t) * al;
        out[2 * f + 1] += (r0 + (r1 - r0) * t) * ar;
        pos += step;
        if (pos >= double(len)) {
            if (!s.loop) {
                s.FinishPlayback();
                return;
            }
            pos -= double(len);
        }
    }
    if (clip.Failed()) s.Stop();
}

} // namespace engine
