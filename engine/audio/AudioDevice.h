#pragma once
// Where mixed sound goes. The SDL device queues it to the sound card; the silent device
// drops it but asks for exactly as much as real time allows, so playback still advances
// (headless runs, machines without sound).

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Stereo frames to mix now, given the real seconds since the last call.
    virtual size_t FramesWanted(double seconds) = 0;
    /// Takes `frames` interleaved stereo frames.
    virtual void Submit(const float* samples, size_t frames) = 0;
    virtual bool IsSilent() const = 0;
    /// Stops or restarts output (application in the background).
    virtual void SetPaused(bool paused) = 0;
    /// Frames per second the output plays, which the mixer mixes at.
    virtual int rate() const { return AudioClip::RATE; }
};

/// Advances by the frame's time: `seconds` × rate, fractions carried to the next call.
class SilentAudioDevice final : public AudioDevice {
public:
    size_t FramesWanted(double seconds) override;
    void Submit(const float*, size_t) override {}
    bool IsSilent() const override { return true; }
    void SetPaused(bool paused) override { paused_ = paused; }

private:
    double carry_ = 0;
    bool paused_ = false;
};

/// The SDL audio device: float stereo at the rate the output plays (asked for at
/// AudioClip::RATE; a browser's audio context, or a card that plays another, gives its own),
/// so SDL converts no rate. Open() returns nullptr and says why in `error` when none opens;
/// while an AudioDeviceAhead is alive, the first Open() gets the device it opened.
/// Main thread only, like SDL's audio start.
class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    size_t FramesWanted(double seconds) override;
    void Submit(const float* samples, size_t frames) override;
    bool IsSilent() const override { return false; }
    void SetPaused(bool paused) override;
    int rate() const override { return rate_; }

    /// Sound kept queued ahead of the card, in seconds: enough to ride out a slow frame.
    static constexpr double LATENCY = 0.08;

private:
    friend class AudioDeviceAhead;
    SdlAudioDevice() = default;
    /// Opens one on the calling thread.
    static std::unique_ptr<SdlAudioDevice> OpenHere(std::string* error);
    static std::unique_ptr<SdlAudioDevice> OpenWithSdl(std::string* error);
    unsigned id_ = 0;
    int rate_ = AudioClip::RATE;
    bool ownsSubsystem_ = false;
};

} // namespace engine
