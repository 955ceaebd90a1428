#include "engine/audio/AudioDevice.h"

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDeviceAhead.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {
// The audio subsystem that a failed open left running (one thread at a time, like SDL's
// audio start: the main thread, or the one of an open ahead before the main thread takes it).
bool gKeptAfterFailure = false;
} // namespace

size_t SilentAudioDevice::FramesWanted(double seconds) {
    if (paused_ || !(seconds > 0)) return 0;
    carry_ += seconds * AudioClip::RATE;
    const double whole = std::floor(carry_ + 1e-6);
    carry_ -= whole;
    if (carry_ < 0) carry_ = 0;
    return size_t(whole);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    if (auto opened = AudioDeviceAhead::Take(error)) return std::move(*opened);
    return OpenHere(error);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenHere(std::string* error) {
    // ALSA prints a screenful of errors of its own on a machine without a sound card before
    // SDL gives up; the caller says once that it plays silently, and ALSA's own account
    // becomes information lines (shown with --verbose).
    if (gKeptAfterFailure) { // start afresh; ALSA's words on the way out belong to that failure
        AlsaMessages told;
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gKeptAfterFailure = false;
    }
    AlsaMessages alsa;
    auto dev = OpenWithSdl(error);
    for (const std::string& line : alsa.lines()) Log::Info("audio: ALSA: " + line);
    return dev;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenWithSdl(std::string* error) {
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        dev->ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr; // queued from the main thread: no audio-thread state
    SDL_AudioSpec have{};
    // The output's own rate is taken as it is: mixing at it leaves SDL nothing to resample
    // (in a browser that was a third of the main thread's time).
    dev->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev->id_ == 0) {
        if (error) *error = SDL_GetError();
        // The subsystem stays up until SDL quits or the next open: giving it back now would
        // wait for SDL's ALSA hot-plug thread to wake (a tenth of a second) inside the frame
        // that first plays a sound.
        gKeptAfterFailure = dev->ownsSubsystem_;
        dev->ownsSubsystem_ = false;
        return nullptr;
    }
    dev->rate_ = have.freq > 0 ? have.freq : want.freq;
    SDL_PauseAudioDevice(dev->id_, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_) SDL_CloseAudioDevice(id_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudioDevice::FramesWanted(double) {
    const size_t bytesPerFrame = 2 * sizeof(float);
    const size_t queued = SDL_GetQueuedAudioSize(id_) / bytesPerFrame;
    const size_t target = size_t(LATENCY * rate_);
    return queued >= target ? 0 : target - queued;
}

void SdlAudioDevice::Submit(const float* samples, size_t frames) {
    if (frames) SDL_QueueAudio(id_, samples, Uint32(frames * 2 * sizeof(float)));
}

void SdlAudioDevice::SetPaused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
#ifdef __EMSCRIPTEN__
    // A paused SDL device still has the page's audio context call for silence many times a
    // second; a suspended context calls nothing. Resuming may wait for the next touch (the
    // page resumes the context on gestures).
    EM_ASM(
        {
            var context = Module['SDL2'] && Module['SDL2'].audioContext;
            if (context) $0 ? context.suspend() : context.resume();
        },
        paused);
#endif
}

} // namespace engine
