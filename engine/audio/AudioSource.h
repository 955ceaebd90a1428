#pragma once
// Plays one clip on its scene object. The audio system's mixer reads every source that is
// active and enabled and advances its playback with the output, so a source plays in
// real time (the time scale does not slow it) and keeps playing across frames by itself.
//
// A source with spatial blend above 0 is heard from its object's world position relative
// to the listener (AudioSystem::SetListener, the camera); at 0 it is plain 2D.

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace engine {

class AudioClip;

/// How a 3D source gets quieter with distance.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

/// A named volume stage between sources and the output.
struct AudioMixerGroup {
    std::string name;
    float volume = 1;
    bool mute = false;
};

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    /// 0..1 (clamped when mixed).
    float volume = 1;
    /// Playback speed and pitch factor, 0..3 (0 holds the position).
    float pitch = 1;
    /// -1 full left .. 1 full right (balance), for the 2D part of the sound.
    float panStereo = 0;
    bool loop = false;
    /// Silent, but playback goes on.
    bool mute = false;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    /// Starts the clip when the source becomes active and enabled.
    bool playOnAwake = true;
    /// 0 highest .. 256 lowest; when more sources play than the mixer has voices, the
    /// lowest-priority ones are not heard (they still advance).
    int priority = 128;
    /// 0 = 2D, 1 = fully 3D.
    float spatialBlend = 0;
    float reverbZoneMix = 1;
    float dopplerLevel = 1;
    /// Degrees 0..360: 0 places a 3D sound at its side, 360 spreads it evenly.
    float spread = 0;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;

    /// Starts the clip from the beginning (or from `time` if set since the last stop). A clip
    /// still on its way (AudioClip::Pending) is waited for when looping, else not played.
    void Play();
    /// Holds the position; UnPause goes on from there. Play after Pause restarts.
    void Pause();
    void UnPause();
    /// Stops and rewinds.
    void Stop();
    /// Playing and not paused (a paused source is not playing).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Playback position in seconds.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;

    // Mixer side.
    double& position() { return position_; }
    /// Called by the mixer when a non-looping clip ran out.
    void FinishPlayback();
    /// Gains the voice used last block (for click-free ramps), per channel.
    float lastGain[2] = {0, 0};
    bool hasLastGain = false;

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0; // frames into the clip
};

} // namespace engine
