#pragma once
// A hidden window's accelerated renderer for the window cases of the rendering tests, run
// under Xvfb on Mesa's software OpenGL (tests/engine/render/soft_layer.cmake).

#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace facefall::test {

/// A hidden w × h window's accelerated renderer, or none (the test skips): other tests in
/// this process may have asked SDL for its offscreen video and software renderer. The
/// window goes with SDL_DestroyWindow and SDL_QuitSubSystem(SDL_INIT_VIDEO) after the renderer.
inline SDL_Renderer* AcceleratedRenderer(SDL_Window*& window, int w, int h) {
    window = nullptr;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    window = SDL_CreateWindow("renderer test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info;
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) return sdl;
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

/// The engine's renderer on such a window, both gone with it (the renderer first), also when
/// a test stops at a failed assertion, so the next test finds SDL's video as it was.
class AcceleratedWindow {
public:
    AcceleratedWindow(int w, int h) : sdl_(AcceleratedRenderer(window_, w, h)) {
        if (sdl_) renderer_ = engine::Renderer::CreateForWindow(sdl_, w, h);
    }
    ~AcceleratedWindow() {
        renderer_.reset();
        if (!window_) return;
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    AcceleratedWindow(const AcceleratedWindow&) = delete;
    AcceleratedWindow& operator=(const AcceleratedWindow&) = delete;

    /// False where there is no accelerated renderer (the test skips).
    bool available() const { return sdl_ != nullptr; }
    /// nullptr when the engine could not take the renderer.
    engine::Renderer* renderer() const { return renderer_.get(); }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr; // owned by renderer_ once it is made
    std::unique_ptr<engine::Renderer> renderer_;
};

} // namespace facefall::test
