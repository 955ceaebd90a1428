/*
 * Drives all sound from the frame loop: a late hook asks the device how many frames it wants, has
 * the mixer fill one shared buffer from the live sources, and submits it. When the device is
 * silent and no capture runs, the sources are only advanced. Sources are held as Refs and turned
 * into raw pointers anew for each block.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<bool> gSilentByDefault{false};
}

void AudioSystem::SetSilentByDefault(bool silent) { gSilentByDefault = silent; }

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    const bool headless = gSilentByDefault || dynamic_cast<ManualClock*>(&engine.clock()) != nullptr;
    if (!headless) {
        std::string error;
        device_ = SdlAudioDevice::Open(&error);
        if (!device_) Log::Warning("audio: no sound device (" + error + "); playing silently");
    }
    // From here on device_ is never null, so the other methods use it unchecked.
    if (!device_) device_ = std::make_unique<SilentAudioDevice>();
    mixer_.SetRate(device_->rate());
    // Late: after every component and other module has set this frame's volumes.
    hook_ = engine_.AddHook(
        Phase::LateUpdate, [this] { Step(); }, 1000);
    // In the background the output stops and playback holds.
    pauseHook_ = engine_.AddHook(Phase::Pause, [this] { SetPaused(engine_.paused()); });
}

AudioSystem::~AudioSystem() {
    // Both hooks capture this, so they must not outlive the module.
    engine_.RemoveHook(hook_);
    engine_.RemoveHook(pauseHook_);
}

void AudioSystem::Register(AudioSource* source) {
    // Sweeps dead entries only at multiples of 64 above 64 (128, 192), so registering stays cheap
    // while the list cannot grow unchecked between mixes.
    if (sources_.size() > 64 && sources_.size() % 64 == 0) Compact();
    sources_.emplace_back(source);
}

void AudioSystem::Compact() {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

std::vector<AudioSource*> AudioSystem::Sources() {
    Compact();
    std::vector<AudioSource*> out;
    for (auto& r : sources_) out.push_back(r.Get());
    return out;
}

void AudioSystem::SetListener(Transform* listener) { listener_ = listener; }

Vec3 AudioSystem::ListenerPosition() const {
    // A destroyed listener reads as none, and the main camera takes over.
    if (listener_) return listener_->position();
    if (Camera* cam = Camera::main()) return cam->transform().position();
    return {};
}

bool AudioSystem::IsSilent() const { return device_->IsSilent(); }

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    device_->SetPaused(paused);
}

void AudioSystem::StartCapture() {
    capturing_ = true;
    capture_.clear();
}

std::vector<float> AudioSystem::TakeCapture() {
    capturing_ = false;
    return std::exchange(capture_, {});
}

void AudioSystem::MixInto(size_t frames) {
    // Compacting first keeps null pointers out of live_, whose entries are meant for this block
    // only.
    Compact();
    live_.clear();
    for (auto& r : sources_) live_.push_back(r.Get());
    buffer_.resize(frames * 2);
    mixer_.Mix(live_, ListenerPosition(), buffer_.data(), frames);
    framesMixed_ += frames;
    if (capturing_) capture_.insert(capture_.end(), buffer_.begin(), buffer_.end());
}

void AudioSystem::Step() {
    if (paused_) return;
    // Unscaled time, so slow motion does not slow the sound. The pause check comes first, so a
    // paused device is not asked for frames.
    const size_t frames = device_->FramesWanted(engine_.unscaledDeltaTime());
    if (!frames) return;
    if (device_->IsSilent() && !capturing_) {
        // Nobody hears it: playback moves on, nothing is mixed.
        Compact();
        live_.clear();
        for (auto& r : sources_) live_.push_back(r.Get());
        mixer_.Advance(live_, ListenerPosition(), frames);
        framesMixed_ += frames;
        return;
    }
    MixInto(frames);
    device_->Submit(buffer_.data(), frames);
}

std::vector<float> AudioSystem::MixForTest(size_t frames) {
    // Does not look at paused_, so it mixes even while the frame loop's step is held.
    MixInto(frames);
    return buffer_;
}

} // namespace engine
