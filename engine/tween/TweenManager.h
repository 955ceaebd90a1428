#pragma once
// The engine module that owns and runs every tween: engine.GetModule<TweenManager>().
// Tweens advance once a frame in the tweens phase (after updates, before routines), by the
// game delta or, for unscaled tweens, by the real delta.
//
// Removal is deferred: a tween that completes or is killed (also from inside a callback run
// by the update) is marked at once and dropped after the update pass. Completion callbacks
// may create and kill tweens freely; tweens created during the pass first run next frame.

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class TweenManager {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Takes a new tween or sequence into the running set and returns its handle's core.
    std::weak_ptr<detail::TweenCore> Add(std::shared_ptr<detail::TweenCore> core);

    /// Kills the running tweens and sequences with this target (steps inside sequences are
    /// left to their sequence); returns how many.
    int KillTarget(const Object* target, bool complete = false);
    int KillId(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    /// Running (not completed or killed) tweens and sequences with this target.
    int CountTarget(const Object* target) const;
    /// Running tweens and sequences, steps not counted.
    int ActiveCount() const;

    /// One update pass; called by the engine's tweens phase.
    void Tick();

private:
    template <class Pred>
    int KillWhere(Pred pred, bool complete);
    void Complete(detail::TweenCore& core);

    Engine& engine_;
    Engine::HookId hook_ = 0;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool ticking_ = false;
};

} // namespace engine
