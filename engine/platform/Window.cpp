/*
 * Opens the SDL window, gives it a renderer and turns SDL events into engine input and state
 * changes. Create must come before MakeRenderer, which uses the window and the framebuffer size
 * stored there; Open runs both in order. PumpEvents offers each event to the device input first
 * and handles the rest itself. Mouse and finger positions go through WindowToFramebuffer, which
 * needs the renderer, so pointer events are dropped until it exists.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/platform/PreferredLanguages.h"

#include <cmath>

namespace engine {

bool Window::StartVideo(std::string& error) {
    // When video already runs, the hints below are left as they are.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"); // read once, as video starts
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void Window::StartGamepads() {
    // Gamepads are welcome, not needed: without the subsystem the keyboard still plays.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("window: no gamepads (") + SDL_GetError() + ")");
}

std::unique_ptr<Window> Window::Open(const std::string& title, int ww, int wh, int fw, int fh, std::string& error) {
    std::unique_ptr<Window> w = Create(title, ww, wh, fw, fh, error);
    if (!w) return nullptr;
    StartGamepads();
    // Returning here destroys w, which closes the window already made.
    if (!w->MakeRenderer(error)) return nullptr;
    return w;
}

std::unique_ptr<Window> Window::Create(const std::string& title, int ww, int wh, int fw, int fh, std::string& error) {
    if (!StartVideo(error)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    // Kept for MakeRenderer, which may run much later than Create.
    w->framebufferW_ = fw;
    w->framebufferH_ = fh;
    return w;
}

bool Window::MakeRenderer(std::string& error) {
    if (renderer_) return true;
    SDL_Renderer* r = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        // The error is logged before the second attempt, which could replace SDL's message.
        Log::Warning(std::string("window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = Renderer::CreateForWindow(r, framebufferW_, framebufferH_);
    if (!renderer_) {
        error = "cannot make the framebuffer";
        return false;
    }
    return true;
}

Window::~Window() {
    renderer_.reset(); // the renderer goes before its window
    if (window_) SDL_DestroyWindow(window_);
}

// Dereferences renderer_, so callers check it first. Example: a 540 × 960 point window with 1080 ×
// 1920 output and framebuffer, and a box filling the output. Point (270, 240) becomes output pixel
// (540, 480), and flipping y gives (540, 1440).
Vec2 Window::WindowToFramebuffer(float x, float y) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_->sdl(), &outW, &outH);
    // An empty window would divide by zero below; the answer is then the origin.
    if (winW <= 0 || winH <= 0) return {};
    // Window points → output pixels (high-DPI), then into the letterboxed framebuffer.
    const float px = x * float(outW) / winW, py = y * float(outH) / winH;
    const SDL_Rect box = Renderer::Letterbox(renderer_->width(), renderer_->height(), outW, outH);
    if (box.w <= 0 || box.h <= 0) return {};
    const float fx = (px - box.x) * renderer_->width() / float(box.w);
    const float fyDown = (py - box.y) * renderer_->height() / float(box.h);
    // On a grid of 1/256 pixel: exact in a float, and in the decimal text of a recording.
    const auto grid = [](float v) { return std::round(v * POSITION_GRID) / POSITION_GRID; };
    return {grid(fx), grid(renderer_->height() - fyDown)};
}

void Window::HandleFinger(const SDL_TouchFingerEvent& e, Engine& engine) {
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    // SDL gives finger positions as fractions of the window, so they are scaled to points first.
    const Vec2 p = WindowToFramebuffer(e.x * winW, e.y * winH);
    if (e.type == SDL_FINGERDOWN) {
        int id = 0;
        // Finds the lowest number no finger holds. With 0 and 2 in use, 0 is taken, 1 is free and
        // the loop breaks with id = 1, so a lifted finger's number is used again.
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& [f, used] : fingers_) taken = taken || used == id;
            if (!taken) break;
        }
        fingers_[e.fingerId] = id;
        engine.input().Queue({id, PointerAction::Down, p});
        return;
    }
    auto it = fingers_.find(e.fingerId);
    // A finger whose press was dropped, for instance before the renderer existed, has no entry.
    // Ignoring it keeps a Move or Up without its Down out of the queue.
    if (it == fingers_.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        engine.input().Queue({it->second, PointerAction::Move, p});
    } else {
        // Queued before the erase, which would invalidate the iterator holding the pointer number.
        engine.input().Queue({it->second, PointerAction::Up, p});
        fingers_.erase(it);
    }
}

bool Window::PumpEvents(Engine& engine) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (devices_.Handle(e, engine.input())) continue;
        switch (e.type) {
        case SDL_QUIT:
            // The loop goes on after a quit, so events already waiting are still handled before
            // false is returned.
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!renderer_) break; // nothing shown yet to press on
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            engine.input().Queue({0, e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                                  WindowToFramebuffer(float(e.button.x), float(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (!renderer_) break;
            // The mouse shares pointer 0 with the first finger, so its motion is dropped while a
            // finger is down; otherwise that pointer would jump between the two.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !fingers_.empty()) break;
            engine.input().Queue({0, PointerAction::Move, WindowToFramebuffer(float(e.motion.x), float(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (renderer_) HandleFinger(e.tfinger, engine);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Going to the background marks the engine unseen but leaves minimized_ alone, which
            // follows window events.
            engine.SetUnseen(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine.SetUnseen(false);
            break;
        case SDL_LOCALECHANGED: // the player changed the system's languages: labels follow them
            Localization::SetSystemLanguages(PreferredLanguages());
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (renderer_) renderer_->Invalidate(); // what was drawn is gone
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                minimized_ = true;
                engine.SetUnseen(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                minimized_ = false;
                engine.SetUnseen(false);
                if (renderer_) renderer_->Invalidate(); // the window's pixels may be gone: draw the next frame
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // A new size changes the scale and letterbox, so the picture must be drawn again
                // even if the game shows nothing new.
                if (renderer_) renderer_->Invalidate();
            }
            break;
        default:
            break;
        }
    }
    return open;
}

} // namespace engine
