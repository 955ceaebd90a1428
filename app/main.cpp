// facefall: the game's entry point. Chooses a window or a headless run from the command
// line, builds the start scene and runs the frame loop.

#include "app/Options.h"
#include "app/StartScene.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

engine::EngineConfig MakeConfig(const AppOptions& o, bool headless) {
    engine::EngineConfig c;
    if (headless) {
        c.clock = std::make_unique<engine::ManualClock>();
        c.fixedFrameDelta = 1.0 / 60.0;
    }
    c.seed = o.seed;
    c.screenWidth = o.width;
    c.screenHeight = o.height;
    return c;
}

int RunHeadless(const AppOptions& o) {
    auto renderer = engine::Renderer::CreateSoftware(o.width, o.height);
    if (!renderer) return 1;
    engine::Engine e(MakeConfig(o, true));
    auto& rendering = e.GetModule<engine::RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    BuildStartScene(e, o);
    for (long long i = 0; i < o.frames; ++i) {
        if (i + 1 == o.frames && !o.screenshotFile.empty()) rendering.RequestScreenshot(o.screenshotFile);
        e.RunFrame();
    }
    e.NotifyQuit();
    if (!o.screenshotFile.empty() && !rendering.screenshotWritten()) return 1;
    return 0;
}

/// Whether a desktop display is there to open a window on (SDL would otherwise fall back
/// to drivers without a screen, or to the console, and run unseen).
bool HaveDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

int RunWindow(const AppOptions& o) {
    if (!HaveDisplay()) {
        std::fprintf(stderr, "facefall: no display available; run with --headless\n");
        return 2;
    }
    std::string error;
    // Half the framebuffer, like a phone on a desktop screen.
    auto window = engine::Window::Open("Facefall", std::max(1, o.width / 2), std::max(1, o.height / 2), o.width,
                                       o.height, error);
    if (!window) {
        std::fprintf(stderr, "facefall: cannot open a window (%s); run with --headless\n", error.c_str());
        return 2;
    }
    engine::Engine e(MakeConfig(o, false));
    auto& rendering = e.GetModule<engine::RenderModule>();
    rendering.SetRenderer(&window->renderer(), true);
    BuildStartScene(e, o);
    long long frame = 0;
    while (window->PumpEvents(e)) {
        if (window->minimized()) {
            SDL_WaitEventTimeout(nullptr, 100); // nothing to draw: sleep until something happens
            continue;
        }
        const Uint64 start = SDL_GetTicks64();
        ++frame;
        const bool last = o.frames > 0 && frame >= o.frames;
        if (last && !o.screenshotFile.empty()) rendering.RequestScreenshot(o.screenshotFile);
        e.RunFrame();
        if (last) break;
        // Vsync paces the loop; where the display does not (virtual servers), cap at ~60 Hz.
        const Uint64 spent = SDL_GetTicks64() - start;
        if (spent < 15) SDL_Delay(Uint32(16 - spent));
    }
    e.NotifyQuit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "facefall: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("facefall %s\n", FACEFALL_VERSION);
        return 0;
    }
    if (!o.assetsDir.empty()) engine::Resources::SetRoot(o.assetsDir);
    if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "facefall: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    const int status = o.headless ? RunHeadless(o) : RunWindow(o);
    SDL_Quit();
    return status;
}
