#include "app/Recorder.h"

#include "app/Script.h"
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
/// The shortest text that reads back as exactly `v`.
std::string Exact(double v) { return std::isfinite(v) ? engine::ShortestDoubleText(v) : "0"; }
} // namespace

Recorder::~Recorder() {
    if (out_) Close();
}

bool Recorder::Open(const std::string& file, uint64_t seed, int width, int height) {
    file_ = file;
    height_ = height;
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        std::fprintf(stderr, "facefall: cannot write the record %s (%s)\n", file.c_str(), std::strerror(errno));
        return false;
    }
    Line("# facefall recording; replay: facefall --headless --seed " + std::to_string(seed) + " --resolution " +
         std::to_string(width) + "x" + std::to_string(height) +
         " --script FILE, from the save file the run started with");
    Line("seed " + std::to_string(seed));
    Line("resolution " + std::to_string(width) + "x" + std::to_string(height));
    return !failed_;
}

void Recorder::Attach(engine::Engine& engine) {
    engine_ = &engine;
    engine.input().AddObserver(this);
    // At the start of each frame, before its input is applied: events queued during a frame
    // come after its line, as they take effect in the next one.
    hook_ = engine.AddHook(engine::Phase::FrameStart, [this] { Line("frame " + Exact(engine_->realDeltaTime())); });
}

void Recorder::Detach() {
    if (!engine_) return;
    engine_->input().RemoveObserver(this);
    engine_->RemoveHook(hook_);
    engine_ = nullptr;
}

bool Recorder::Close() {
    Detach();
    if (!out_) return !failed_;
    failed_ |= std::fflush(out_) != 0 || std::ferror(out_);
    failed_ |= std::fclose(out_) != 0;
    out_ = nullptr;
    if (failed_ && !full_)
        std::fprintf(stderr, "facefall: the record %s was not written completely (%s)\n", file_.c_str(),
                     std::strerror(errno));
    return !failed_;
}

void Recorder::OnQueued(const engine::PointerEvent& e) {
    using engine::PointerAction;
    const char* action = e.action == PointerAction::Down ? "down" : e.action == PointerAction::Move ? "move" : "up";
    // Top-left origin, as scripts have it; in double, so the replay gets the same float back.
    std::string line = std::string(action) + " " + Exact(e.position.x) + " " + Exact(double(height_) - e.position.y);
    if (e.id != 0) line += " " + std::to_string(e.id);
    Line(line);
}

void Recorder::OnQueued(const engine::KeyEvent& e) {
    Line(std::string(e.down ? "press " : "release ") + KeyName(e.key));
}

void Recorder::Line(const std::string& text) {
    if (!out_ || failed_) return;
    if (bytes_ + text.size() + 1 > MAX_SCRIPT_BYTES) { // past it the record would not replay
        std::fprintf(
            stderr,
            "facefall: the record %s reached the %zu bytes a script may hold; the rest of the run is not recorded\n",
            file_.c_str(), MAX_SCRIPT_BYTES);
        failed_ = full_ = true;
        return;
    }
    bytes_ += text.size() + 1;
    failed_ = std::fputs(text.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF;
}
