/*
 * Collects pointer and key events in queues and turns them into per-frame state when BeginFrame
 * runs. Observers are told at queueing time, before the event is stored, and must not add or
 * remove observers from that call.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void InputState::Queue(const PointerEvent& e) {
    for (InputObserver* o : observers_) o->OnQueued(e);
    queued_.push_back(e);
}

void InputState::Queue(const KeyEvent& e) {
    for (InputObserver* o : observers_) o->OnQueued(e);
    queuedKeys_.push_back(e);
}

// Old edges and deltas are cleared before the queue is applied, so they describe one frame only. A
// press and release in the same batch leave wentDown and wentUp set with held false; the next call
// then drops that pointer unless its id is 0.
void InputState::BeginFrame() {
    // Pointers released last frame go away, except the mouse/primary pointer which stays.
    std::erase_if(pointers_, [](const PointerState& p) { return p.wentUp && !p.held && p.id != 0; });
    for (auto& p : pointers_) {
        p.wentDown = p.wentUp = false;
        p.delta = {};
    }
    for (const PointerEvent& e : queued_) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& p) { return p.id == e.id; });
        if (it == pointers_.end()) {
            // A new pointer starts at the event's own position, so its first event adds no delta.
            pointers_.push_back({e.id, e.position, {}, false, false, false});
            it = pointers_.end() - 1;
        }
        it->delta += e.position - it->position;
        it->position = e.position;
        if (e.action == PointerAction::Down && !it->held) {
            it->wentDown = true;
            it->held = true;
        } else if (e.action == PointerAction::Up && it->held) {
            it->wentUp = true;
            it->held = false;
        }
    }
    queued_.clear();
    for (KeyState& k : keys_) k.wentDown = k.wentUp = false;
    for (const KeyEvent& e : queuedKeys_) {
        KeyState& k = keys_[size_t(e.key)];
        // Repeated down events for a held key do not count as new presses.
        if (e.down && !k.held) k.wentDown = true;
        if (!e.down && k.held) k.wentUp = true;
        k.held = e.down;
    }
    queuedKeys_.clear();
}

// The result points into pointers_, so it must not be kept across BeginFrame, which may move or
// erase entries.
const PointerState* InputState::Pointer(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

Vec2 InputState::PrimaryPosition() const {
    const PointerState* p = Pointer(0);
    return p ? p->position : Vec2{};
}

} // namespace engine
