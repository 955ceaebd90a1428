/*
 * Holds the owning pointers to the running tweens and advances them once a frame from a hook on
 * the tweens phase. Tick moves each core with Goto and acts on the status it gets back, while the
 * kill calls go through KillWhere to KillCore. Both only mark a core as killed; it leaves
 * `tweens_` in the sweep that ends Tick, so code that walks the vector must expect marked cores in
 * it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::Tweens, [this] { Tick(); });
}

TweenManager::~TweenManager() {
    // The hook's lambda holds `this`, so it has to go before the members do.
    engine_.RemoveHook(hook_);
    // Drop every callback before the tweens go, so captured state is released in one place.
    for (auto& t : tweens_) t->MarkKilled();
}

std::weak_ptr<detail::TweenCore> TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
    core->createdFrame = engine_.frameCount();
    std::weak_ptr<detail::TweenCore> w = core;
    tweens_.push_back(std::move(core));
    return w;
}

void TweenManager::Complete(detail::TweenCore& core) {
    // Marked before the callback runs, so inside it the tween's own handle already reads as none
    // and a kill call passes this core by.
    core.MarkKilled();
    auto cb = std::move(core.onComplete);
    core.onComplete = nullptr;
    if (cb) cb();
}

void TweenManager::Tick() {
    // A nested pass would run the sweep and shrink the vector under the outer loop, whose `count`
    // was taken beforehand.
    if (ticking_) return;
    ticking_ = true;
    const long long frame = engine_.frameCount();
    const double dt = engine_.deltaTime();
    const double udt = engine_.unscaledDeltaTime();
    // Index loop: callbacks may append tweens (they wait for the next frame) and the vector
    // may move, but every core stays alive until the sweep below.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore& t = *tweens_[i];
        if (t.killed || t.nested || t.createdFrame == frame) continue;
        if (t.TargetGone()) {
            t.MarkKilled();
            t.onComplete = nullptr;
            continue;
        }
        if (!t.playing) continue;
        const detail::TweenStatus s = t.Goto(t.position + (t.unscaled ? udt : dt));
        if (t.killed) continue; // a step's callback killed its sequence
        if (s == detail::TweenStatus::TargetGone) {
            t.MarkKilled();
            t.onComplete = nullptr;
        } else if (s == detail::TweenStatus::Finished) {
            Complete(t);
        }
    }
    // A nested core can be dropped here because its sequence holds a shared pointer to it.
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) { return t->killed || t->nested; });
    ticking_ = false;
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
    // Collect first: completing runs callbacks that may add or kill tweens.
    std::vector<std::shared_ptr<detail::TweenCore>> hit;
    for (auto& t : tweens_)
        if (!t->killed && !t->nested && pred(*t)) hit.push_back(t);
    int n = 0;
    for (auto& t : hit) {
        // An earlier completion callback may have killed this one, and then it is not counted:
        // with three hits, where the first one's callback kills the third, the result is 2.
        if (t->killed) continue;
        detail::KillCore(*t, complete);
        ++n;
    }
    return n;
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    // Without this, null would match every tween that has no target.
    if (!target) return 0;
    // Targets are compared as raw addresses, so the TargetGone() test keeps a tween of a destroyed
    // object from matching a new object at the same address.
    return KillWhere([target](const detail::TweenCore& t) { return t.target() == target && !t.TargetGone(); },
                     complete);
}

int TweenManager::KillId(std::string_view id, bool complete) {
    // Tweens without a name hold an empty id, so an empty `id` matches nothing instead of all of
    // them.
    return KillWhere([id](const detail::TweenCore& t) { return !t.id.empty() && t.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

int TweenManager::CountTarget(const Object* target) const {
    if (!target) return 0;
    return int(std::count_if(tweens_.begin(), tweens_.end(), [target](const auto& t) {
        return !t->killed && !t->nested && t->target() == target && !t->TargetGone();
    }));
}

int TweenManager::ActiveCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

} // namespace engine
