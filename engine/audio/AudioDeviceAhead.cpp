#include "engine/audio/AudioDeviceAhead.h"

#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
AudioDeviceAhead* gAhead = nullptr; // the live one, whose open is not taken yet
} // namespace

AudioDeviceAhead::AudioDeviceAhead() {
#ifndef __EMSCRIPTEN__ // a page's sound belongs to its main thread
    {
        std::lock_guard lock(gMutex);
        if (gAhead) return;
        gAhead = this;
    }
    thread_ = std::thread([this] {
        Log::Hold hold;
        device_ = SdlAudioDevice::OpenHere(&error_);
        log_ = hold.Take();
        SDL_TLSCleanup(); // SDL frees what it keeps per thread only for threads of its own
    });
#endif
}

AudioDeviceAhead::~AudioDeviceAhead() {
    {
        std::lock_guard lock(gMutex);
        if (gAhead == this) gAhead = nullptr;
    }
    Wait();
    if (!taken_) Log::Replay(log_);
}

void AudioDeviceAhead::Wait() {
    if (thread_.joinable()) thread_.join();
}

std::optional<std::unique_ptr<SdlAudioDevice>> AudioDeviceAhead::Take(std::string* error) {
    AudioDeviceAhead* ahead = nullptr;
    {
        std::lock_guard lock(gMutex);
        std::swap(ahead, gAhead);
    }
    if (!ahead) return std::nullopt;
    ahead->Wait();
    ahead->taken_ = true;
    Log::Replay(ahead->log_);
    if (error) *error = ahead->error_;
    return std::move(ahead->device_);
}

} // namespace engine
