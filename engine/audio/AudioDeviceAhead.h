#pragma once
// The SDL sound device, opened on a thread of its own while the window starts.
//
// SDL's audio start (looking for a PulseAudio server, then reading ALSA's configuration) and
// the device's open take a few milliseconds on a machine without sound, more where a sound
// server answers; the audio system would spend them inside the first frame, which starts the
// music. While one of these is alive, the first SdlAudioDevice::Open gets the device it opened
// (or the reason none opened), waiting for the thread if need be, and the log lines of that
// open are written then, on the caller's thread; later opens open a device of their own.
//
// SDL's subsystem counts and hints are not locked: make it on the main thread after that
// thread's last SDL_InitSubSystem, and keep the main thread to a few SDL calls (making the
// window's renderer) until Wait(). One at a time; no thread in the browser, where a page's
// sound belongs to its main thread.

#include "engine/core/Log.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SdlAudioDevice;

class AudioDeviceAhead {
public:
    AudioDeviceAhead();
    /// Waits for the thread; a device nobody took is closed.
    ~AudioDeviceAhead();
    AudioDeviceAhead(const AudioDeviceAhead&) = delete;
    AudioDeviceAhead& operator=(const AudioDeviceAhead&) = delete;
    /// Waits for the thread (the device stays to be taken): the main thread may call on SDL
    /// as it likes again.
    void Wait();

private:
    friend class SdlAudioDevice;
    /// The device opened ahead, or nullptr with the reason in `error`; nullopt when no open
    /// ahead waits to be taken.
    static std::optional<std::unique_ptr<SdlAudioDevice>> Take(std::string* error);

    std::thread thread_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::string error_;
    std::vector<LogEntry> log_;
    bool taken_ = false;
};

} // namespace engine
