#pragma once
// The engine's audio module: the output device, the mixer and the audio sources.
//
//   auto& audio = engine.GetModule<AudioSystem>();
//
// Every frame, after the late updates, it mixes as much sound as the device asks for and
// hands it over. The SDL device is opened on first use; when none opens, or in headless
// runs (an engine on a manual clock, or SetSilentByDefault(true)), the silent device takes
// its place: it advances playback by the frame's real delta, so runs are repeatable, and
// mixes nothing unless a capture is running (nobody hears it).
// All on the main thread (the SDL device is fed by queueing, not by a callback).

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class AudioDevice;
class AudioSource;
class Transform;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Headless runs: use the silent device even when a sound card is there. Read when the
    /// module is made.
    static void SetSilentByDefault(bool silent);

    /// Sources register themselves when made.
    void Register(AudioSource* source);
    /// Live registered sources (tests, tools).
    std::vector<AudioSource*> Sources();

    /// Where 3D sounds are heard from. Unset: the main camera, or without one the world origin.
    void SetListener(Transform* listener);
    Vec3 ListenerPosition() const;

    bool IsSilent() const;
    /// Application sent to the background: output stops and playback holds.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }

    /// Keeps a copy of everything sent to the device from now on (interleaved stereo).
    void StartCapture();
    /// The captured output so far; capture stops.
    std::vector<float> TakeCapture();
    /// Mixes `frames` frames at once, outside the frame loop, and returns them (they go to
    /// the capture too, not to the device).
    std::vector<float> MixForTest(size_t frames);

    /// Stereo frames mixed since the start.
    size_t framesMixed() const { return framesMixed_; }
    const AudioMixer& mixer() const { return mixer_; }

private:
    void Step();
    void MixInto(size_t frames);
    void Compact();

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    AudioMixer mixer_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<AudioSource*> live_;
    std::vector<float> buffer_;
    std::vector<float> capture_;
    Ref<Transform> listener_;
    Engine::HookId hook_ = 0;
    Engine::HookId pauseHook_ = 0;
    size_t framesMixed_ = 0;
    bool capturing_ = false;
    bool paused_ = false;
};

} // namespace engine
