// facefall: the game's entry point. Chooses a window or a headless run from the command
// line, builds the start scene and runs the frame loop.

#include "app/Autoplay.h"
#include "app/FrameTimes.h"
#include "app/Options.h"
#include "app/Preload.h"
#include "app/Recorder.h"
#include "app/Script.h"
#include "app/StartScene.h"
#include "app/Watch.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioDeviceAhead.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/data/SaveFile.h"
#include "engine/data/SaveFolder.h"
#include "engine/platform/DeviceScreen.h"
#include "engine/platform/GlDriverPreload.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "game/BestGameWatch.h"
#include "game/GameRecord.h"
#include "game/GameState.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserLoop.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

/// When main() began: start-up is timed from here to the end of the first frame.
std::chrono::steady_clock::time_point startedAt;

/// After the run's first frame: logs the start-up time (printed with --verbose;
/// bench/startup.sh reads it) and starts preloading what play uses next.
struct FirstFrameNote {
    engine::Engine& engine;
    bool noted = false;
    void AfterFrame() {
        if (noted) return;
        noted = true;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
        char text[64];
        std::snprintf(text, sizeof text, "start-up: first frame after %.1f ms", ms);
        engine::Log::Info(text);
        PreloadForPlay(engine);
    }
};

engine::EngineConfig MakeConfig(const AppOptions& o, bool headless, const engine::ScreenInfo& screen) {
    engine::EngineConfig c;
    if (headless) {
        c.clock = std::make_unique<engine::ManualClock>();
        c.fixedFrameDelta = 1.0 / 60.0;
    }
    c.seed = o.seed;
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.screenDpi = screen.dpi;
    c.screenSafeArea = screen.safeArea;
    return c;
}

/// Writes the files asked for at exit; false when one could not be written.
bool WriteExitFiles(const AppOptions& o, bool screenshotTaken) {
    bool ok = o.stateFile.empty() || GameState::Write(o.stateFile);
    if (!o.screenshotFile.empty() && !screenshotTaken) {
        std::fprintf(stderr, "facefall: the screenshot %s was not written\n", o.screenshotFile.c_str());
        ok = false;
    }
    return ok;
}

/// False, after saying how many, when saves of the player's files were not written during
/// the run (each kind of failure was said when it first happened).
bool SavesWritten() {
    const long long failed = engine::SaveFile::FailedFlushes();
    if (failed == 0) return true;
    std::fprintf(stderr, "facefall: %lld save%s of the player's files could not be written\n", failed,
                 failed == 1 ? "" : "s");
    return false;
}

/// This build's name in kept records.
std::string BuildVersion() { return GameRecord::BuildVersion(FACEFALL_VERSION); }

/// Every game of the run is recorded in memory, to be kept when it beats the best score;
/// a replay of a kept record is not.
void StartGameRecord(engine::Engine& e, const AppOptions& o) {
    if (!o.replaysRecord)
        e.GetModule<GameRecord>().Start(o.seed, o.width, o.height, BuildVersion(), o.daily, GameState::PieceHash);
}

/// A kept record's stocks and best, for the replay to start from.
void TakeRecordStart(engine::Engine& e, const std::vector<ScriptCommand>& script) {
    const auto stocks = ScriptHeader(script, "stocks");
    const auto best = ScriptHeader(script, "best");
    e.GetModule<GameRecord>().ReplayFrom(stocks ? int(stocks->numbers[0]) : 0, stocks ? int(stocks->numbers[1]) : 0,
                                         best ? int(best->numbers[0]) : 0);
}

/// With --record, opens the record and listens to the engine from its first frame on;
/// false when the file cannot be written (nothing runs then).
bool StartRecording(Recorder& recorder, engine::Engine& e, const AppOptions& o) {
    if (o.recordFile.empty()) return true;
    if (!recorder.Open(o.recordFile, o.seed, o.width, o.height)) return false;
    recorder.Attach(e);
    return true;
}

std::unique_ptr<AutoplayRun> MakeBot(const AppOptions& o) {
    if (!o.autoplay) return nullptr;
    return std::make_unique<AutoplayRun>(
        o.autoplayGames, AutoPlayer::Options{.seed = o.seed, .continuesPerGame = o.autoplayContinues}, stdout);
}

/// Plays the bot's games headless (or until --frames); false when it got stuck.
bool RunAutoplay(engine::Engine& e, const AppOptions& o, AutoplayRun& bot) {
    FirstFrameNote note{e};
    for (long long i = 0; !bot.Done() && (o.frames == 0 || i < o.frames); ++i) {
        bot.Step(e);
        if (bot.Stalled(e)) return false;
        e.RunFrame();
        note.AfterFrame();
    }
    return true;
}

int RunHeadless(const AppOptions& o, const std::vector<ScriptCommand>& script, const std::string& scriptText) {
    auto renderer = engine::Renderer::CreateSoftware(o.width, o.height);
    if (!renderer) return 1;
    engine::AudioSystem::SetSilentByDefault(true);
    engine::Engine e(MakeConfig(o, true, engine::HeadlessScreen(o.width, o.height)));
    Recorder recorder;
    if (!StartRecording(recorder, e, o)) return 1;
    StartGameRecord(e, o);
    if (o.replaysRecord) TakeRecordStart(e, script);
    auto& rendering = e.GetModule<engine::RenderModule>();
    rendering.SetRenderer(renderer.get(), false);
    if (!BuildStartScene(e, o)) return 1;
    if (o.replaysRecord) WatchBanner::Show(RecordedScore(scriptText));
    bool ok = true;
    const auto bot = MakeBot(o);
    if (bot || !o.scriptFile.empty()) {
        ok = bot ? RunAutoplay(e, o, *bot) : RunScript(e, script);
        if (!o.screenshotFile.empty()) {
            rendering.RequestScreenshot(o.screenshotFile);
            e.RunFrame();
        }
    } else {
        FirstFrameNote note{e};
        for (long long i = 0; i < o.frames; ++i) {
            if (i + 1 == o.frames && !o.screenshotFile.empty()) rendering.RequestScreenshot(o.screenshotFile);
            e.RunFrame();
            note.AfterFrame();
        }
    }
    e.NotifyQuit();
    if (bot) ok &= bot->Finish();
    ok &= WriteExitFiles(o, o.screenshotFile.empty() || rendering.screenshotWritten());
    ok &= recorder.Close();
    ok &= SavesWritten();
    return ok ? 0 : 1;
}

/// Whether a desktop display is named to open a window on (SDL would otherwise fall back
/// to drivers without a screen, or to the console, and run unseen).
bool DisplayNamed() {
#if defined(__linux__) || defined(__FreeBSD__)
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return false;
#endif
    return true;
}

/// Starts SDL's video; false unless it runs on a display with a screen.
bool HaveDisplay() {
    std::string error;
    if (!engine::Window::StartVideo(error)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

/// The window's class (X11) and application id (Wayland) are the desktop entry's name, so a
/// dock shows the entry's icon for it; read as SDL's video starts. A value set in the
/// environment is kept.
void NameWindowClass() {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", FACEFALL_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", FACEFALL_APP_ID, 0);
}

#ifndef __EMSCRIPTEN__ // a page shows its own icons
/// The game's own icon, as its desktop entry shows it.
constexpr const char* APP_ICON = "Images/App/AppIcon";

void SetWindowIcon(engine::Window& window) {
    const auto icon = engine::Resources::Load<engine::Sprite>(APP_ICON);
    if (icon && icon->image())
        SDL_SetWindowIcon(window.sdl(), icon->image().get());
    else
        engine::Log::Warning(std::string("window: no icon (") + APP_ICON + " is missing from the assets)");
}
#endif

int NoDisplay() {
    std::fprintf(stderr, "facefall: no display available; run with --headless\n");
    return 2;
}

int RunWindow(AppOptions o) { // NOLINT(performance-unnecessary-value-param): the browser build changes its copy
    if (!DisplayNamed()) return NoDisplay();
#ifdef __EMSCRIPTEN__
    if (!o.resolutionGiven) { // the page's shape, as --resolution would give it
        const engine::FramebufferSize page = PageFramebuffer();
        o.width = page.width;
        o.height = page.height;
    }
#endif
    const engine::GlDriverPreload gl; // loads the OpenGL driver while SDL's video starts
    // Half the framebuffer, like a phone on a desktop screen.
    const int windowW = std::max(1, o.width / 2), windowH = std::max(1, o.height / 2);
    // Decodes the first frame's heaviest assets while the window opens, for a window of that size.
    const StartupPreload preload(std::min(float(windowW) / float(o.width), float(windowH) / float(o.height)));
    NameWindowClass();
    if (!HaveDisplay()) return NoDisplay();
    std::string error;
    // The window itself needs no OpenGL: it is made while the driver may still be loading.
    auto window = engine::Window::Create("Facefall", windowW, windowH, o.width, o.height, error);
#ifndef __EMSCRIPTEN__
    if (window) SetWindowIcon(*window);
#endif
    engine::Window::StartGamepads();
    engine::AudioDeviceAhead sound; // opens the sound device while the renderer starts
    if (window && !window->MakeRenderer(error)) window.reset();
    sound.Wait();
    if (!window) {
        std::fprintf(stderr, "facefall: cannot open a window (%s); run with --headless\n", error.c_str());
        return 2;
    }
#ifdef __EMSCRIPTEN__
    // The page's canvas is not half the framebuffer: the pictures the first frame loads keep
    // what it draws of them, so none is decoded twice.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(window->renderer().sdl(), &outW, &outH);
    const SDL_Rect box = engine::Renderer::Letterbox(o.width, o.height, outW, outH);
    if (box.w > 0) engine::SetPictureOutputScale(std::max(float(box.w) / o.width, float(box.h) / o.height));
#endif
    engine::Engine e(MakeConfig(o, false, engine::WindowScreen(window->sdl(), o.width, o.height)));
    Recorder recorder;
    if (!StartRecording(recorder, e, o)) return 1;
    StartGameRecord(e, o);
    auto& rendering = e.GetModule<engine::RenderModule>();
    rendering.SetRenderer(&window->renderer(), true);
    e.GetModule<engine::Haptics>().SetDevice(engine::PlatformHapticsDevice()); // headless runs have none
    if (!BuildStartScene(e, o)) return 1;
    const auto bot = MakeBot(o);
#ifdef __EMSCRIPTEN__
    RunBrowserFrames(e, *window, bot.get(), o, BuildVersion());
#endif
    FrameTimes times;
    FirstFrameNote note{e};
    long long frame = 0;
    // --watch, or the pause screen's "Watch best game": the kept best game plays on the game
    // screen, and the game in progress stands still until it is over.
    std::unique_ptr<WatchRun> watch = o.watchBest ? WatchRun::Open(o, BuildVersion(), &window->renderer()) : nullptr;
    const auto pump = [&] {
        if (watch) TakeWatchInput(*window, *watch);
        return window->PumpEvents(e);
    };
    for (bool open = pump(); open; open = open && pump()) {
        if (watch) {
            if (window->minimized()) {
                SDL_WaitEventTimeout(nullptr, 100);
                continue;
            }
            const Uint64 start = SDL_GetTicks64();
            ++frame;
            const bool last = o.frames > 0 && frame >= o.frames;
            if (last && !o.screenshotFile.empty())
                watch->engine().GetModule<engine::RenderModule>().RequestScreenshot(o.screenshotFile);
            const bool more = watch->Step();
            if (last) break; // the watch stays for the files written at exit
            if (!more) {
                watch.reset();
                e.SetNextFrameDelta(1.0 / 60.0); // the time spent watching is none of the game's
            }
            for (Uint64 now = SDL_GetTicks64(); now - start < 16; now = SDL_GetTicks64())
                if (SDL_WaitEventTimeout(nullptr, int(16 - (now - start)))) break;
            continue;
        }
        if (window->minimized()) {
            SDL_WaitEventTimeout(nullptr, 100); // nothing to draw: sleep until something happens
            continue;
        }
        const Uint64 start = SDL_GetTicks64();
        ++frame;
        if (bot) bot->Step(e);
        const bool last = (o.frames > 0 && frame >= o.frames) || (bot && bot->Done());
        if (last && !o.screenshotFile.empty()) rendering.RequestScreenshot(o.screenshotFile);
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        e.RunFrame();
        note.AfterFrame();
        times.Add(double(SDL_GetPerformanceCounter() - frameStart) * 1000.0 / double(SDL_GetPerformanceFrequency()));
        if (last) break;
        if (e.GetModule<BestGameWatch>().TakeAsked()) watch = WatchRun::Open(o, BuildVersion(), &window->renderer());
        if (watch) continue;
        // Vsync paces the frames that are presented; unchanged frames are not, and neither
        // are displays without vsync (virtual servers): there the loop waits for input or
        // the next frame's time, ~60 Hz.
        for (Uint64 now = SDL_GetTicks64(); open && now - start < 16; now = SDL_GetTicks64())
            if (SDL_WaitEventTimeout(nullptr, int(16 - (now - start)))) open = window->PumpEvents(e);
    }
    bool ok = true;
    const bool watching = watch != nullptr;
    if (watching) { // --frames ran out while watching: the files show the watched game
        ok &= WriteExitFiles(o, o.screenshotFile.empty() ||
                                    watch->engine().GetModule<engine::RenderModule>().screenshotWritten());
        watch.reset();
    }
    e.NotifyQuit();
    ok &= !bot || bot->Finish();
    if (!watching) ok &= WriteExitFiles(o, o.screenshotFile.empty() || rendering.screenshotWritten());
    ok &= recorder.Close();
    ok &= SavesWritten();
    if (!o.frameTimesFile.empty()) {
        if (!engine::WriteWholeFile(o.frameTimesFile, times.Json() + "\n", error)) {
            std::fprintf(stderr, "facefall: cannot write the frame times %s (%s)\n", o.frameTimesFile.c_str(),
                         error.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

/// Reads and checks the script before anything runs; false after printing what is wrong.
bool LoadScript(const std::string& file, std::vector<ScriptCommand>& out, std::string& text) {
    std::string error;
    if (!ReadScriptFile(file, text, error)) {
        std::fprintf(stderr, "facefall: %s\n", error.c_str());
        return false;
    }
    if (!ParseScript(text, out, error)) {
        std::fprintf(stderr, "facefall: %s: %s\n", file == "-" ? "standard input" : file.c_str(), error.c_str());
        return false;
    }
    return true;
}

/// A kept best game replays on the build that played it, its day's deal and stocks, and
/// writes nothing of the player's; false after saying why when it cannot be replayed here.
bool TakeKeptRecord(AppOptions& o, const std::vector<ScriptCommand>& script) {
    const auto version = ScriptHeader(script, "version");
    if (!version) return true;
    if (version->text[0] != BuildVersion()) {
        std::fprintf(stderr,
                     "facefall: the record %s was played on Facefall %s, not on this Facefall %s, whose physics may "
                     "differ; it is not replayed\n",
                     o.scriptFile.c_str(), version->text[0].c_str(), BuildVersion().c_str());
        return false;
    }
    if (const auto daily = ScriptHeader(script, "daily")) {
        if (!o.daily.empty() && o.daily != daily->text[0]) {
            std::fprintf(stderr, "facefall: the record %s is a game of --daily %s, not %s\n", o.scriptFile.c_str(),
                         daily->text[0].c_str(), o.daily.c_str());
            return false;
        }
        o.daily = daily->text[0];
    }
    o.replaysRecord = true;
    engine::SaveFolder::HoldWrites(true);
    return true;
}

/// A recording replays with its own seed and framebuffer size; false after saying so when
/// the command line asks for others.
bool TakeRecordedSettings(AppOptions& o, const std::vector<ScriptCommand>& script) {
    if (const auto recorded = ScriptSeed(script)) {
        if (o.seedGiven && o.seed != *recorded) {
            std::fprintf(stderr, "facefall: the script %s was made with --seed %llu, not %llu\n", o.scriptFile.c_str(),
                         static_cast<unsigned long long>(*recorded), static_cast<unsigned long long>(o.seed));
            return false;
        }
        o.seed = *recorded;
        o.seedGiven = true;
    }
    if (const auto size = ScriptResolution(script)) {
        if (o.resolutionGiven && (o.width != size->first || o.height != size->second)) {
            std::fprintf(stderr, "facefall: the script %s was made with --resolution %dx%d, not %dx%d\n",
                         o.scriptFile.c_str(), size->first, size->second, o.width, o.height);
            return false;
        }
        o.width = size->first;
        o.height = size->second;
    }
    return TakeKeptRecord(o, script);
}

} // namespace

int main(int argc, char** argv) {
    startedAt = std::chrono::steady_clock::now();
    const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "facefall: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    AppOptions o = parsed.options;
    if (o.help || o.version) {
        if (o.help)
            std::fputs(UsageText().c_str(), stdout);
        else
            std::printf("facefall %s\n", FACEFALL_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    engine::Log::SetStderrLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    std::vector<ScriptCommand> script;
    std::string scriptText;
    if (!o.scriptFile.empty() && !LoadScript(o.scriptFile, script, scriptText)) return 2;
    if (!TakeRecordedSettings(o, script)) return 2;
    o.seed = RunSeed(o);
    engine::Log::Info("seed " + std::to_string(o.seed));
    if (!o.assetsDir.empty()) engine::Resources::SetRoot(o.assetsDir);
    if (!o.saveDir.empty()) engine::SaveFile::SetDefaultDirectory(o.saveDir);
    if (const std::string problem = CheckLanguage(o); !problem.empty()) {
        std::fprintf(stderr, "facefall: %s (see --help)\n", problem.c_str());
        return 2;
    }
    if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "facefall: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    const int status = o.headless ? RunHeadless(o, script, scriptText) : RunWindow(o);
    SDL_Quit();
    return status;
}
