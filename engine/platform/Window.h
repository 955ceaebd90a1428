#pragma once
// The game window: a resizable, high-DPI aware SDL window with an accelerated, vsynced
// renderer that draws the framebuffer scaled and letterboxed straight into the window's
// pixels; a frame that shows nothing new is not drawn again, but an exposed or resized
// window is. Mouse and touch input are mapped back to framebuffer pixels (origin
// bottom-left) through the same letterbox and queued on the engine's input;
// the mouse events SDL synthesises from touches are ignored, so each press arrives once.
// The first finger down is pointer 0 (like the mouse), further fingers 1, 2, ...
// Keyboards and gamepads become the engine's keys (DeviceInput). Pointer positions are
// kept on a grid of 1/256 pixel, which the text of a recorded run holds exactly.

#include "engine/core/Engine.h"
#include "engine/platform/DeviceInput.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

namespace engine {

class Window {
public:
    /// Starts SDL's video unless it runs, with the window's SDL hints set first (it reads
    /// some as it starts); false with SDL's reason in `error` when video does not start.
    static bool StartVideo(std::string& error);
    /// Starts SDL's gamepads unless they run; a machine without them still plays with the
    /// keyboard (one info line).
    static void StartGamepads();
    /// Opens a window of windowW × windowH points drawing a framebufferW × framebufferH
    /// framebuffer: Create, StartGamepads and MakeRenderer in one. nullptr with the reason in
    /// `error` when it cannot.
    static std::unique_ptr<Window> Open(const std::string& title, int windowW, int windowH, int framebufferW,
                                        int framebufferH, std::string& error);
    /// The first half of Open: starts video and makes the window, without its renderer, which
    /// MakeRenderer adds (the window draws nothing before). Making the window needs no OpenGL,
    /// so it can go while a driver is still loading on another thread. nullptr with the reason
    /// in `error` when it cannot.
    static std::unique_ptr<Window> Create(const std::string& title, int windowW, int windowH, int framebufferW,
                                          int framebufferH, std::string& error);
    /// The second half of Open: the window's accelerated, vsynced renderer (SDL's software
    /// one when there is none); false with the reason in `error` when there is neither.
    bool MakeRenderer(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Once MakeRenderer (or Open) succeeded.
    Renderer& renderer() { return *renderer_; }
    SDL_Window* sdl() const { return window_; }

    /// Handles pending window events: pointers to the engine's input (none before the window
    /// has its renderer: nothing is shown to press on); minimised, hidden or sent to the
    /// background, and back, to Engine::SetUnseen; a change of the system's languages to
    /// Localization. False once the window was asked to close.
    bool PumpEvents(Engine& engine);
    /// True while minimised or hidden (the loop should wait instead of drawing).
    bool minimized() const { return minimized_; }
    /// Steps per framebuffer pixel of the pointer positions.
    static constexpr float POSITION_GRID = 256.f;
    /// A point in window coordinates (points, origin top-left) → framebuffer pixels (origin
    /// bottom-left), on the POSITION_GRID. Points on the bars map outside the framebuffer.
    Vec2 WindowToFramebuffer(float x, float y) const;

private:
    Window() = default;
    void HandleFinger(const SDL_TouchFingerEvent& e, Engine& engine);

    SDL_Window* window_ = nullptr;
    int framebufferW_ = 0, framebufferH_ = 0;
    std::unique_ptr<Renderer> renderer_;
    bool minimized_ = false;
    std::map<SDL_FingerID, int> fingers_;
    DeviceInput devices_;
};

} // namespace engine
