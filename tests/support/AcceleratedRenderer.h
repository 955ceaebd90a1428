#pragma once
// A hidden window's accelerated renderer for the window cases of the rendering tests, run
// under Xvfb on Mesa's software OpenGL (tests/engine/render/soft_layer.cmake).

#include <SDL.h>

#include <cstdlib>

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

} // namespace facefall::test
