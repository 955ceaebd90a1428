#pragma once
// Pointer and key input of the current frame. Positions are framebuffer pixels with the
// origin at the bottom-left. The platform (window, script, test) queues events; the frame
// loop applies them at the start of the next frame, so an event always takes effect in the
// frame after it was queued. A press and release queued between two frames both count, and
// the frame keeps every press, move and release of its pointers in order (Steps()), so the
// UI delivers a whole tap, or a release and the next press, that a slow frame took in.

#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    int id = 0; // 0 is the mouse or first touch
    PointerAction action = PointerAction::Move;
    Vec2 position;
};

/// The keys the game reads, as the platform maps keyboards and gamepads onto them (see
/// engine/platform/DeviceInput.h): sideways moves, a confirming press, a way back, and a
/// pause.
enum class Key { Left, Right, Submit, Cancel, Pause };
inline constexpr int KEY_COUNT = 5;

struct KeyEvent {
    Key key = Key::Submit;
    bool down = true;
};

struct KeyState {
    bool wentDown = false; // pressed during this frame
    bool held = false;
    bool wentUp = false; // released during this frame
};

/// Sees every event as it is queued, before the frame that applies it (run recordings).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnQueued(const PointerEvent& e) = 0;
    virtual void OnQueued(const KeyEvent& e) = 0;
};

struct PointerState {
    int id = 0;
    Vec2 position;
    Vec2 delta;            // movement since the previous frame
    bool wentDown = false; // pressed during this frame
    bool held = false;
    bool wentUp = false; // released during this frame
};

/// One thing a pointer did this frame, in the order queued: moves in a row are one step.
struct PointerStep {
    enum class Kind { Press, Move, Release };
    int id = 0;
    Kind kind = Kind::Move;
    Vec2 position;
    Vec2 delta;        // movement since the step before (or the previous frame)
    bool held = false; // after this step
};

class InputState {
public:
    void Queue(const PointerEvent& e);
    void Queue(const KeyEvent& e);
    /// Applies the queued events; called by the frame loop.
    void BeginFrame();
    const std::vector<PointerState>& Pointers() const { return pointers_; }
    const PointerState* Pointer(int id) const;
    /// This frame's steps of every pointer, in the order they were queued.
    const std::vector<PointerStep>& Steps() const { return steps_; }
    /// While the UI delivers a step, its pointer reads at the step's place (a handler asking
    /// for the pointer's position gets the press's, not the frame's last); EndSteps puts
    /// every pointer back at its last place of the frame.
    void ShowStep(const PointerStep& step);
    void EndSteps();
    /// The primary pointer (id 0), present once anything was queued.
    Vec2 PrimaryPosition() const;
    const KeyState& GetKey(Key key) const { return keys_[size_t(key)]; }
    /// Observers see events in the order they were added; each must be removed before it goes.
    void AddObserver(InputObserver* observer) { observers_.push_back(observer); }
    void RemoveObserver(InputObserver* observer) { std::erase(observers_, observer); }

private:
    std::vector<PointerEvent> queued_;
    std::vector<KeyEvent> queuedKeys_;
    std::vector<PointerState> pointers_;
    std::vector<PointerStep> steps_;
    std::vector<std::pair<int, Vec2>> shown_; // pointers ShowStep moved, with their last places
    std::array<KeyState, KEY_COUNT> keys_{};
    std::vector<InputObserver*> observers_;
};

/// Static view of the current engine's input.
class Input {
public:
    static Vec2 PointerPosition();
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static void Queue(const PointerEvent& e);
    /// The key is held this frame.
    static bool GetKey(Key key);
    /// The key went down this frame.
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
};

} // namespace engine
