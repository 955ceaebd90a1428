#include "app/web/BrowserLoop.h"

#include "app/Autoplay.h"
#include "app/FrameTimes.h"
#include "app/Watch.h"
#include "app/web/LateAssets.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Sprite.h"
#include "game/BestGameWatch.h"
#include "game/GameState.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct BrowserRun {
    engine::Engine* engine = nullptr;
    engine::Window* window = nullptr;
    AutoplayRun* bot = nullptr;
    bool drawnOnce = false;
    long long svgBeforeFirstFrame = 0; // SVG pictures rasterised up to the end of the first frame
    FrameTimes times;
    const AppOptions* options = nullptr;
    std::string version;
    /// The kept best game playing, while the game in progress runs no frames (app/Watch.h).
    std::unique_ptr<WatchRun> watch;
};

// The browser owns the loop, so the run is reached from its callbacks and the page's calls.
BrowserRun gRun;

void Frame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (run.watch) TakeWatchInput(*run.window, *run.watch);
    if (!run.window->PumpEvents(*run.engine)) {
        run.watch.reset();
        run.engine->NotifyQuit();
        emscripten_cancel_main_loop();
        return;
    }
    if (run.engine->unseen()) return; // the page is hidden: nothing runs or is drawn
    if (run.watch) {
        if (!run.watch->Step()) {
            run.watch.reset();
            run.engine->SetNextFrameDelta(1.0 / 60.0); // the time spent watching is none of the game's
        }
        return;
    }
    if (run.bot) {
        run.bot->Step(*run.engine);
        if (run.bot->Done() || run.bot->Stalled(*run.engine)) {
            run.bot->Finish();
            run.bot = nullptr; // the player takes over
        }
    }
    const double start = emscripten_get_now();
    run.engine->RunFrame();
    run.times.Add(emscripten_get_now() - start);
    if (run.engine->GetModule<BestGameWatch>().TakeAsked())
        run.watch = WatchRun::Open(*run.options, run.version, &run.window->renderer());
    if (!run.drawnOnce) {
        run.drawnOnce = true;
        // The build draws the first screen's pictures to PNGs: each SVG here is a slower start.
        run.svgBeforeFirstFrame = engine::Sprite::SvgRasterised();
        if (run.svgBeforeFirstFrame > 0)
            engine::Log::Warning("start-up: " + std::to_string(run.svgBeforeFirstFrame) +
                                 " SVG pictures were rasterised before the first frame (--verbose names them)");
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
}

} // namespace

engine::FramebufferSize PageFramebuffer() {
    // The page asks for its shape (Module.fillPage); until it does, the design's 9:16.
    if (!EM_ASM_INT({ return Module['fillPage'] ? 1 : 0; })) return {};
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return {};
    return engine::FramebufferForWindow(int(std::lround(w)), int(std::lround(h)));
}

void RunBrowserFrames(engine::Engine& engine, engine::Window& window, AutoplayRun* bot, const AppOptions& options,
                      std::string version) {
    gRun.engine = &engine;
    gRun.options = &options;
    gRun.version = std::move(version);
    gRun.window = &window;
    gRun.bot = bot;
    ExpectLateAssets();
    // Frame rate 0: the browser's animation frames pace the loop. The last argument makes
    // this call leave main() without unwinding its stack.
    emscripten_set_main_loop_arg(Frame, &gRun, 0, 1);
    __builtin_unreachable();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* facefall_state() {
    static std::string text;
    text = GameState::Build().dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* facefall_find(const char* name) {
    static std::string text;
    const engine::GameObject* target = name ? GameState::FindTopmost(name) : nullptr;
    if (!target) return "null";
    const engine::Vec2 centre = GameState::ScreenCentre(*target);
    text = nlohmann::json{{"x", centre.x}, {"y", centre.y}}.dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int facefall_svg_before_first_frame() { return int(gRun.svgBeforeFirstFrame); }

EMSCRIPTEN_KEEPALIVE void facefall_set_unseen(int unseen) {
    if (gRun.engine) gRun.engine->SetUnseen(unseen != 0);
}

EMSCRIPTEN_KEEPALIVE const char* facefall_frame_times(int restart) {
    static std::string text;
    text = gRun.times.Json();
    if (restart) gRun.times.Clear();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* facefall_screen() {
    static std::string text;
    const engine::Rect safe = engine::Screen::SafeArea();
    text = nlohmann::json{{"width", engine::Screen::Width()},
                          {"height", engine::Screen::Height()},
                          {"safeArea", {{"x", safe.x}, {"y", safe.y}, {"width", safe.width}, {"height", safe.height}}}}
               .dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void facefall_late_assets_arrived() {
    if (gRun.engine) LateAssetsArrived(*gRun.engine);
}

} // extern "C"
