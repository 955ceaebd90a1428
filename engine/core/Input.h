#pragma once
// Pointer input of the current frame. Positions are framebuffer pixels with the origin at
// the bottom-left. The platform (window, script, test) queues events; the frame loop
// applies them at the start of the next frame, so an event always takes effect in the
// frame after it was queued.

#include "engine/core/Math.h"

#include <vector>

namespace engine {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    int id = 0; // 0 is the mouse or first touch
    PointerAction action = PointerAction::Move;
    Vec2 position;
};

struct PointerState {
    int id = 0;
    Vec2 position;
    Vec2 delta;            // movement since the previous frame
    bool wentDown = false; // pressed during this frame
    bool held = false;
    bool wentUp = false; // released during this frame
};

class InputState {
public:
    void Queue(const PointerEvent& e) { queued_.push_back(e); }
    /// Applies the queued events; called by the frame loop.
    void BeginFrame();
    const std::vector<PointerState>& Pointers() const { return pointers_; }
    const PointerState* Pointer(int id) const;
    /// The primary pointer (id 0), present once anything was queued.
    Vec2 PrimaryPosition() const;

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerState> pointers_;
};

/// Static view of the current engine's input.
class Input {
public:
    static Vec2 PointerPosition();
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static void Queue(const PointerEvent& e);
};

} // namespace engine
