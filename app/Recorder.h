#pragma once
// --record FILE: writes the run as a script that plays it again. The file starts with the
// run's seed, then holds every input event as it is queued (pointer and keys) and, before
// each frame's events, the frame's real duration ("frame S"), so that
//
//   facefall --headless --seed S --script FILE
//
// runs the same frames with the same input and reaches the same state: positions come back
// to the last bit (those within 2e-6 pixel of the bottom edge excepted, whose distance
// from the top a double cannot hold exactly), frame lengths too. The replay must
// start from the same save file (--save-dir), which the file's first line names; the seed
// and the framebuffer size are the file's own ("seed S", "resolution WxH"), and a replay
// given others is refused. A record holds at most MAX_SCRIPT_BYTES (app/Script.h): a run
// that would write more keeps what fits and Close reports the record incomplete.

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <cstdint>
#include <cstdio>
#include <string>

class Recorder final : public engine::InputObserver {
public:
    Recorder() = default;
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Creates FILE and writes the header; false, after saying why, when it cannot.
    bool Open(const std::string& file, uint64_t seed, int width, int height);
    /// Listens to the engine's input and frames from now on (before its first frame).
    void Attach(engine::Engine& engine);
    /// Stops listening, flushes and closes; false, after saying why, when any write failed.
    bool Close();

    void OnQueued(const engine::PointerEvent& e) override;
    void OnQueued(const engine::KeyEvent& e) override;

private:
    void Line(const std::string& text);
    void Detach();

    std::string file_;
    std::FILE* out_ = nullptr;
    engine::Engine* engine_ = nullptr;
    engine::Engine::HookId hook_ = 0;
    int height_ = 0;
    /// Bytes written so far, held to MAX_SCRIPT_BYTES.
    size_t bytes_ = 0;
    bool failed_ = false;
    /// The record reached MAX_SCRIPT_BYTES (said when it happened).
    bool full_ = false;
};
