/*
 * Checks a kept record, then plays it back on a second engine whose clock, seed, screen and
 * starting stocks come from the record. Open either refuses with a reason or returns a run that is
 * ready to step. Each Step first passes over the earlier frames, then plays recorded ones, then
 * holds the last picture. RunRecordedFrame does the work for the first two, moving one shared
 * position through the command list. Writes stay held from Open until the run is destroyed, so
 * whoever owns the run decides when saving resumes.
 */
#include "app/Watch.h"

#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerFile.h"
#include "engine/data/SaveFile.h"
#include "engine/data/SaveFolder.h"
#include "engine/platform/DeviceScreen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "game/BestGameWatch.h"
#include "game/DailyDeal.h"
#include "game/GameRecord.h"
#include "game/screens/WatchBanner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

using namespace engine;

namespace {
// Why a kept game cannot be watched, as the pause screen says it.
constexpr const char* NONE_TERM = "WatchNone";
constexpr const char* OTHER_VERSION_TERM = "WatchOtherVersion";
constexpr const char* OTHER_SCREEN_TERM = "WatchOtherScreen";
constexpr const char* DAMAGED_TERM = "WatchDamaged";

/// The commands a kept record holds; anything else is no record the game wrote.
bool IsRecordCommand(const std::string& name) {
    // RunRecordedFrame passes silently over commands it has no branch for, so a script holding
    // "wait" or "tap" would drift from its game; it is refused here instead.
    for (const char* n : {"seed", "resolution", "version", "stocks", "best", "daily", "watch", "today", "frame", "down",
                          "move", "up", "press", "release"})
        if (name == n) return true;
    return false;
}

// Real time, independent of the replay engine's manual clock, which could not time the hold after
// the last frame.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
} // namespace

// Reads the raw text, because the mark starts with "#" and is a comment to the parser. The last
// mark wins, atoi stops at the first character after the digits, and a negative number becomes 0:
// "# ends at score 1200" gives 1200.
int RecordedScore(const std::string& text) {
    static const std::string MARK = "# ends at score ";
    const size_t at = text.rfind(MARK);
    if (at == std::string::npos) return 0;
    return std::max(0, std::atoi(text.c_str() + at + MARK.size()));
}

std::unique_ptr<WatchRun> WatchRun::Open(const AppOptions& o, const std::string& version, Renderer* renderer) {
    BestGameWatch& asker = BestGameWatch::Running();
    PlayerFile file(SaveFile::DefaultDirectory(), GameRecord::FILE_NAME, "best game");
    const SaveFolder::Read read = file.Read(MAX_SCRIPT_BYTES);
    if (read.status == SaveFolder::Read::Status::Missing || read.status == SaveFolder::Read::Status::Denied) {
        Log::Warning("watch: no best game is kept in " + file.Path());
        asker.Refuse(NONE_TERM);
        return nullptr;
    }
    const std::string keptOutcome = "the best game cannot be watched; the next new best keeps another";
    if (read.status == SaveFolder::Read::Status::Bad) {
        file.SetAside(read.reason, keptOutcome);
        asker.Refuse(DAMAGED_TERM);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<WatchRun> w(new WatchRun);
    std::string error;
    // The order matters: headers are looked up only in a script that parsed. Passing these checks
    // is what lets the code below dereference the version, seed and resolution without testing
    // them again.
    if (!ParseScript(read.text, w->commands_, error) || !ScriptHeader(w->commands_, "version") ||
        !ScriptSeed(w->commands_) || !ScriptResolution(w->commands_) ||
        !std::all_of(w->commands_.begin(), w->commands_.end(),
                     [](const ScriptCommand& c) { return IsRecordCommand(c.name); })) {
        file.SetAside("is no record this game can replay" + (error.empty() ? "" : " (" + error + ")"), keptOutcome);
        asker.Refuse(DAMAGED_TERM);
        return nullptr;
    }
    // From here on a refusal leaves the file where it is: the record is sound, only not playable
    // in this run.
    if (ScriptHeader(w->commands_, "version")->text[0] != version) {
        Log::Warning("watch: " + file.Path() + " was played on Facefall " +
                     ScriptHeader(w->commands_, "version")->text[0] + ", whose physics may differ from this one's");
        asker.Refuse(OTHER_VERSION_TERM);
        return nullptr;
    }
    const auto size = *ScriptResolution(w->commands_);
    // Recorded pointer positions are pixels of that framebuffer and are replayed unscaled, so
    // another size would move every touch.
    if (size.first != o.width || size.second != o.height) {
        Log::Warning("watch: " + file.Path() + " was played at " + std::to_string(size.first) + "x" +
                     std::to_string(size.second) + ", not at this " + std::to_string(o.width) + "x" +
                     std::to_string(o.height));
        asker.Refuse(OTHER_SCREEN_TERM);
        return nullptr;
    }

    AppOptions replay = o;
    // Makes BuildStartScene switch GameKeeper off. The preview option is cleared so that it is not
    // stored a second time, and the day comes from the record alone, empty when it names none.
    replay.replaysRecord = true;
    replay.nextPreview.reset();
    replay.daily = ScriptHeader(w->commands_, "daily") ? ScriptHeader(w->commands_, "daily")->text[0] : "";
    if (const auto watch = ScriptHeader(w->commands_, "watch")) w->skipFrames_ = (long long)watch->numbers[0];
    // Set before the replay engine exists; the destructor lifts it, also when the start scene
    // fails to load below.
    SaveFolder::HoldWrites(true); // until the watch ends: nothing of the replay is the player's
    // As a headless replay runs it, so it shows what that shows.
    EngineConfig config;
    config.clock = std::make_unique<ManualClock>();
    config.fixedFrameDelta = 1.0 / 60.0;
    config.seed = *ScriptSeed(w->commands_);
    const ScreenInfo screen = HeadlessScreen(size.first, size.second);
    config.screenWidth = screen.width;
    config.screenHeight = screen.height;
    config.screenDpi = screen.dpi;
    config.screenSafeArea = screen.safeArea;
    w->engine_ = std::make_unique<Engine>(std::move(config));
    const auto stocks = ScriptHeader(w->commands_, "stocks");
    const auto best = ScriptHeader(w->commands_, "best");
    // A record without these headers starts from zeros, as TakeRecordStart does for a headless
    // replay.
    w->engine_->GetModule<GameRecord>().ReplayFrom(
        stocks ? int(stocks->numbers[0]) : 0, stocks ? int(stocks->numbers[1]) : 0, best ? int(best->numbers[0]) : 0);
    w->renderer_ = renderer;
    if (!BuildStartScene(*w->engine_, replay)) return nullptr;
    w->banner_ = Ref<WatchBanner>(WatchBanner::Show(RecordedScore(read.text)));
    return w;
}

// The engine quits and is destroyed while writes are still held, so nothing it saves on the way
// out reaches the player's files.
WatchRun::~WatchRun() {
    if (engine_) {
        engine_->GetModule<RenderModule>().SetRenderer(nullptr, false);
        engine_->NotifyQuit();
        engine_.reset();
    }
    SaveFolder::HoldWrites(false);
    if (renderer_) renderer_->Invalidate(); // the game in progress is drawn whole again
}

bool WatchRun::RunRecordedFrame() {
    Engine& e = *engine_;
    const double height = double(e.screen().height);
    for (; next_ < commands_.size(); ++next_) {
        const ScriptCommand& c = commands_[next_];
        const std::string& n = c.name;
        if (n == "down" || n == "move" || n == "up") {
            const PointerAction action = n == "down"   ? PointerAction::Down
                                         : n == "move" ? PointerAction::Move
                                                       : PointerAction::Up;
            // The record counts y from the top, the engine from the bottom: at height 1600, a
            // recorded y of 200 is queued as 1400.
            e.input().Queue({c.numbers.size() > 2 ? int(c.numbers[2]) : 0,
                             action,
                             {float(c.numbers[0]), float(height - c.numbers[1])}});
        } else if (n == "press" || n == "release") {
            // The dereference relies on ParseScript having let through known key names only.
            e.input().Queue(KeyEvent{*KeyFromName(c.text[0]), n == "press"});
        } else if (n == "today") {
            e.GetModule<DailyDeal>().FixToday(c.text[0]);
        } else if (n == "frame") {
            e.SetNextFrameDelta(c.numbers[0]);
            e.RunFrame();
            ++framesRun_;
            // The return skips the loop's own increment; without this the same frame would run
            // again on the next call.
            ++next_;
            return true;
        }
    }
    return false;
}

bool WatchRun::Step() {
    if (stopped_) return false;
    RenderModule& rendering = engine_->GetModule<RenderModule>();
    if (framesRun_ < skipFrames_) { // the run's games before the kept one, undrawn
        rendering.SetRenderer(nullptr, false);
        const Uint64 start = SDL_GetTicks64();
        // The time is checked between frames, so a slice can overrun by one frame. Working in
        // slices lets the window loop handle input during a long skip.
        while (framesRun_ < skipFrames_ && SDL_GetTicks64() - start < SKIP_SLICE_MS && RunRecordedFrame()) {}
        // If the record ran out while skipping, control falls through, and the loop below finds no
        // frame and starts the end hold.
        if (framesRun_ < skipFrames_ && next_ < commands_.size()) return true;
    }
    if (endedAt_ >= 0) return Now() - endedAt_ < END_HOLD_SECONDS;
    // Of the frames run in one window frame only the last is drawn: each drawn one waits for
    // the display's refresh, which would hold 2 and 4 times the speed back to 1.
    bool undrawn = false; // a frame ran here that was not drawn
    for (int i = 0; i < speed_; ++i) {
        const bool drawn = i == speed_ - 1;
        rendering.SetRenderer(drawn ? renderer_ : nullptr, drawn && renderer_ != nullptr);
        if (!RunRecordedFrame()) {
            endedAt_ = Now();
            // The record ended on a frame left undrawn: its last picture is shown all the same.
            rendering.SetRenderer(renderer_, renderer_ != nullptr);
            // At speed 4 with two frames left, passes 0 and 1 run undrawn and pass 2 finds the
            // end, so the picture is drawn here.
            if (undrawn && renderer_ && rendering.DrawFrame()) renderer_->Present();
            break;
        }
        undrawn = !drawn;
    }
    return true;
}

void WatchRun::NextSpeed() {
    speed_ = WatchBanner::NextSpeed(speed_);
    if (banner_) banner_->SetSpeed(speed_);
}

void WatchRun::Tap(Vec2 pixels) {
    if (!banner_) return;
    switch (banner_->ButtonAt(pixels)) {
    case WatchBanner::Button::Stop:
        Stop();
        break;
    case WatchBanner::Button::Speed:
        NextSpeed();
        break;
    case WatchBanner::Button::None:
        break;
    }
}

/// The player's input while a best game plays: taps and keys go to the banner (none reaches
/// either game); window events stay for Window::PumpEvents.
void TakeWatchInput(Window& window, WatchRun& watch) {
    SDL_PumpEvents();
    SDL_Event ev;
    int w = 1, h = 1;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    // Takes only input events off the queue; quit and window events have lower type numbers and
    // stay.
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_MULTIGESTURE) == 1) {
        Vec2 at{-1, -1};
        // SDL can also report a touch as a mouse click; counting both would make one tap change
        // the speed twice.
        if (ev.type == SDL_MOUSEBUTTONUP && ev.button.which != SDL_TOUCH_MOUSEID)
            at = window.WindowToFramebuffer(float(ev.button.x), float(ev.button.y));
        else if (ev.type == SDL_FINGERUP)
            at = window.WindowToFramebuffer(ev.tfinger.x * float(w), ev.tfinger.y * float(h));
        // A negative x means that this event was no tap.
        if (at.x >= 0) watch.Tap({at.x, float(watch.engine().screen().height) - at.y});
        const bool back = (ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_p ||
                                                      ev.key.keysym.sym == SDLK_AC_BACK)) ||
                          (ev.type == SDL_CONTROLLERBUTTONDOWN && (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                                                                   ev.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
                                                                   ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK));
        if (back) watch.Stop();
        // Key repeats are ignored, or holding space would run through the speeds; a repeated stop
        // does no harm.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
            (ev.key.keysym.sym == SDLK_SPACE || ev.key.keysym.sym == SDLK_RETURN))
            watch.NextSpeed();
    }
}
