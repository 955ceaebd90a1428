#pragma once
// The watch mode: the kept best game (game/GameRecord.h) played on the game screen in a run
// of its own, while the game in progress stands still beside it. The replay is the one
// `facefall --headless --script best-game.txt` runs: an engine of its own on the record's
// seed, framebuffer and frame times, from the record's stocks, with every write of the
// player's files held, so it shows the same pieces at the same frames and changes nothing of
// the player's. It passes over the frames of the run before the kept game without drawing,
// then plays 1, 2 or 4 recorded frames a shown frame under WatchBanner, and ends a moment after
// the record's last frame (the recorded score), or when stopped. The window's frame loop
// (app/main.cpp) opens one when the pause screen asks (game/BestGameWatch.h) or for --watch,
// steps it once a shown frame while the game in progress runs no frames, and hands it the
// player's taps and keys, which reach neither game.

#include "app/Options.h"
#include "app/Script.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/screens/WatchBanner.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Renderer;
class Window;
} // namespace engine

class WatchRun {
public:
    /// Real seconds the last frame of the record stays on screen before the watch ends.
    static constexpr double END_HOLD_SECONDS = 3.0;
    /// Real milliseconds a shown frame may spend passing over the frames before the kept game.
    static constexpr unsigned SKIP_SLICE_MS = 12;

    /// Reads the kept best game beside the save. Nullptr when it cannot be watched, after the
    /// pause screen was told why: none kept, another build's (`version` is this build's),
    /// another framebuffer's, or damaged (then set aside, nothing else touched). `renderer`
    /// draws it (none: nothing is drawn).
    static std::unique_ptr<WatchRun> Open(const AppOptions& options, const std::string& version,
                                          engine::Renderer* renderer);
    ~WatchRun();
    WatchRun(const WatchRun&) = delete;
    WatchRun& operator=(const WatchRun&) = delete;

    /// One shown frame; false once the watch is over (the record played out, or stopped).
    bool Step();
    /// A tap of the player at a framebuffer point (top-left origin): the banner's buttons.
    void Tap(engine::Vec2 pixels);
    void NextSpeed();
    void Stop() { stopped_ = true; }
    int Speed() const { return speed_; }
    engine::Engine& engine() { return *engine_; }

private:
    WatchRun() = default;
    /// Runs the record up to and including its next frame; false at its end.
    bool RunRecordedFrame();

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    long long framesRun_ = 0;
    long long skipFrames_ = 0;
    int speed_ = 1;
    bool stopped_ = false;
    double endedAt_ = -1;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::Ref<WatchBanner> banner_;
};

/// The player's input while a best game plays: taps and keys go to the banner (none reaches
/// either game; Escape, P, the pad's B, Start or Back stop it, space or enter change its speed);
/// window events stay for Window::PumpEvents.
void TakeWatchInput(engine::Window& window, WatchRun& watch);

/// The score a kept record ends at (its last line), 0 when it does not say.
int RecordedScore(const std::string& text);
