#pragma once
// Pointer event dispatch, run once per frame in the UI phase for every pointer the engine's
// input reports, step by step in the order the frame took them in (a press and its release
// in one frame are a press, then a release, each at its own place). Per step, in this order:
//   enter / exit   when the topmost raycast target changes (sent to every object from the
//                  new (old) target up to the first ancestor both share)
//   down           on press, to the first object from the target upwards with a down
//                  handler; that object (or the first click handler) becomes the pressed one
//   begin drag     once the pointer has moved dragThreshold() pixels from the press, to the
//                  first drag handler above the pressed target; then drag on every movement.
//                  A drag that goes to another object than the pressed one cancels the press
//                  (up is sent at once and no click follows)
//   up             on release, to the pressed object, wherever the pointer is
//   click          when the release is over an object whose click handler is the pressed one
//   drop, end drag when a drag was running (drop to the drop handler under the pointer,
//                  only when no click happened)
// Touch pointers (id > 0) leave everything they were over after their release.

#include "engine/core/Input.h"
#include "engine/ui/EventHandlers.h"

#include <map>
#include <vector>

namespace engine {

class Engine;
class Graphic;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    /// Dispatches this frame's pointer events; the UI module calls it in the UI phase.
    void Process();
    /// Movement in framebuffer pixels before a drag begins: dragThresholdPixels when set
    /// (>= 0), else 10 pixels per 1080 of screen width.
    float dragThreshold() const;
    float dragThresholdPixels = -1;
    /// Whether pointer `id` is over a raycast target now.
    bool IsPointerOverGameObject(int id = 0) const;
    /// Whether pointer `id` is over `o` or one of its children as of the last dispatch (the
    /// objects it has entered and not left).
    bool IsPointerInside(int id, const GameObject& o) const;
    /// The topmost raycast target object under a framebuffer point, or nullptr.
    static GameObject* TopmostAt(Vec2 screen);

private:
    struct Track {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered; // from the entered object up to the root
        bool seen = false;
    };
    void UpdateHover(Track& t, GameObject* current);
    void Deliver(Track& t, const PointerStep& step);
    void Press(Track& t, GameObject* current);
    void Drag(Track& t);
    void Release(Track& t, GameObject* current);

    Engine& engine_;
    std::map<int, Track> tracks_;
};

} // namespace engine
