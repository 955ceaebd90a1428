/*
 * Collects pointer and key events as they arrive and turns them into the state one frame reads.
 * Queue shows an event to the observers and stores it; BeginFrame folds the stored events, in
 * order, into pointer states, steps and key states. ShowStep lends a pointer an earlier position,
 * so EndSteps has to run before the next BeginFrame, which measures movement from the stored
 * position.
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

void InputState::BeginFrame() {
    // Pointers released last frame go away, except the mouse/primary pointer which stays.
    std::erase_if(pointers_, [](const PointerState& p) { return p.wentUp && !p.held && p.id != 0; });
    for (auto& p : pointers_) {
        p.wentDown = p.wentUp = false;
        p.delta = {};
    }
    steps_.clear();
    for (const PointerEvent& e : queued_) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& p) { return p.id == e.id; });
        if (it == pointers_.end()) {
            // A new pointer starts at the event's own position, so its first movement is zero and
            // not a jump from the origin.
            pointers_.push_back({e.id, e.position, {}, false, false, false});
            it = pointers_.end() - 1;
        }
        const Vec2 moved = e.position - it->position;
        it->delta += moved;
        it->position = e.position;
        PointerStep::Kind kind = PointerStep::Kind::Move;
        // A Down while held, or an Up while not held, sets no flag and counts as a move. Down then
        // Up in one frame leaves both edge flags true and held false.
        if (e.action == PointerAction::Down && !it->held) {
            it->wentDown = true;
            it->held = true;
            kind = PointerStep::Kind::Press;
        } else if (e.action == PointerAction::Up && it->held) {
            it->wentUp = true;
            it->held = false;
            kind = PointerStep::Kind::Release;
        }
        // Moves in a row make one step: a mouse reports many a frame, and only where it
        // went between presses and releases matters.
        auto last = std::find_if(steps_.rbegin(), steps_.rend(), [&](const PointerStep& s) { return s.id == e.id; });
        // `last` is this pointer's own latest step, so another pointer's steps in between do not
        // split a run: from x 10 to 13 and then 18 is one step with delta 8.
        if (kind == PointerStep::Kind::Move && last != steps_.rend() && last->kind == PointerStep::Kind::Move) {
            last->position = e.position;
            last->delta += moved;
        } else {
            steps_.push_back({e.id, kind, e.position, moved, it->held});
        }
    }
    queued_.clear();
    for (KeyState& k : keys_) k.wentDown = k.wentUp = false;
    for (const KeyEvent& e : queuedKeys_) {
        KeyState& k = keys_[size_t(e.key)];
        if (e.down && !k.held) k.wentDown = true;
        if (!e.down && k.held) k.wentUp = true;
        k.held = e.down;
    }
    queuedKeys_.clear();
}

void InputState::ShowStep(const PointerStep& step) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& p) { return p.id == step.id; });
    if (it == pointers_.end()) return;
    // Only the first call for a pointer saves its place; a later one would save the previous
    // step's position, not the frame's last.
    if (std::none_of(shown_.begin(), shown_.end(), [&](const auto& s) { return s.first == step.id; }))
        shown_.emplace_back(step.id, it->position);
    it->position = step.position;
}

void InputState::EndSteps() {
    for (const auto& [id, position] : shown_)
        for (PointerState& p : pointers_)
            if (p.id == id) p.position = position;
    shown_.clear();
}

// The result points into pointers_, which BeginFrame can grow or shrink, so it must not be kept
// past the next BeginFrame.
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
