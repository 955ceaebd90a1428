#pragma once
// Handles to running tweens and sequences. The TweenManager owns the tween; a handle only
// watches it and reads as none (false, IsActive() false) once the tween has completed or
// been killed. Handles are cheap to copy; every call on an empty or dead handle does
// nothing. Settings are fluent:
//
//   Tweens::Scale(piece, 1.f, 0.2f).SetEase(Ease::OutBack).OnComplete([] { PlaySplash(); });
//
// Settings apply from the next frame the tween runs in. A tween created during a frame
// first advances in the next frame's tweens phase, so its value at game time T + t is the
// one for t seconds when it was created at game time T.
//
// A step placed in a sequence is driven by the sequence: Kill, Pause, Play, and (since its
// place on the timeline is fixed) SetDelay and SetLoops on the step's own handle are refused
// with a log line. Set them before appending.

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
/// Shared by the handle types; reports refused calls on steps.
bool RefuseOnStep(const TweenCore& core, const char* what);
/// Kills a top-level tween, completing it first when asked (see TweenControls::Kill).
void KillCore(TweenCore& core, bool complete);
} // namespace detail

template <class Self>
class TweenControls {
public:
    /// Not yet completed or killed.
    bool IsActive() const {
        auto* c = Core();
        return c != nullptr;
    }
    explicit operator bool() const { return IsActive(); }
    /// Active and not paused.
    bool IsPlaying() const {
        auto* c = Core();
        return c && c->playing;
    }
    /// Past its delay: the start value has been read.
    bool HasStarted() const {
        auto* c = Core();
        return c && c->started;
    }
    /// Seconds run since it began, delay included.
    double Elapsed() const {
        auto* c = Core();
        return c ? c->position : 0;
    }
    /// Length of one loop in seconds (for a sequence: its timeline).
    double Duration() const {
        auto* c = Core();
        return c ? c->LoopDuration() : 0;
    }

    /// Stops the tween. complete = false: it stays where it is and its completion callback
    /// never runs. complete = true: it jumps to its end value (the end of the loop under way
    /// when it loops for ever), then its callback runs.
    void Kill(bool complete = false);
    Self& Pause() {
        if (auto* c = Core(); c && !detail::RefuseOnStep(*c, "Pause")) c->playing = false;
        return self();
    }
    Self& Play() {
        if (auto* c = Core(); c && !detail::RefuseOnStep(*c, "Play")) c->playing = true;
        return self();
    }

    Self& SetEase(Ease e) {
        if (auto* c = Core()) {
            c->ease = e;
            c->curve.reset();
        }
        return self();
    }
    /// A custom curve instead of an easing.
    Self& SetEase(const AnimationCurve& curve) {
        if (auto* c = Core()) c->curve = std::make_shared<const AnimationCurve>(curve);
        return self();
    }
    /// Seconds before the first loop starts (once, not before every loop).
    Self& SetDelay(float seconds) {
        if (auto* c = Core(); c && !c->started && !detail::RefuseOnStep(*c, "SetDelay"))
            c->delay = seconds > 0 ? seconds : 0;
        return self();
    }
    /// Number of loops (-1: for ever; 0 counts as 1).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (auto* c = Core(); c && !detail::RefuseOnStep(*c, "SetLoops")) {
            c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            c->loopType = type;
        }
        return self();
    }
    /// true: runs on unscaled real time, unaffected by the time scale.
    Self& SetUpdate(bool unscaled) {
        if (auto* c = Core()) c->unscaled = unscaled;
        return self();
    }
    /// Rounds every value written to whole units (off by default).
    Self& SetSnapping(bool snap) {
        if (auto* c = Core()) c->snapping = snap;
        return self();
    }
    /// Runs once, after the last loop (or on Kill(true)). Replaces an earlier callback.
    Self& OnComplete(std::function<void()> fn) {
        if (detail::TweenCore* c = Core()) c->onComplete = std::move(fn);
        return self();
    }
    /// The object Tweens::Kill(target) finds this tween by; if it is destroyed the tween stops.
    Self& SetTarget(const Object* target) {
        if (auto* c = Core()) c->SetTarget(target);
        return self();
    }
    /// A name Tweens::KillById finds this tween by.
    Self& SetId(std::string id) {
        if (detail::TweenCore* c = Core()) c->id = std::move(id);
        return self();
    }

    const std::weak_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    TweenControls() = default;
    explicit TweenControls(std::weak_ptr<detail::TweenCore> c) : core_(std::move(c)) {}
    detail::TweenCore* Core() const {
        // The manager holds the only owning pointer and drops it after a kill; between the
        // two the core is still there but marked.
        detail::TweenCore* c = core_.lock().get();
        return c && !c->killed ? c : nullptr;
    }
    Self& self() { return static_cast<Self&>(*this); }

    std::weak_ptr<detail::TweenCore> core_;
};

class Sequence;

/// Handle to a tween (or, converted, to a sequence).
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> c) : TweenControls(std::move(c)) {}
    Tween(const Sequence& s);
    /// Identity of the watched tween; dead handles are all equal.
    friend bool operator==(const Tween& a, const Tween& b) { return a.Core() == b.Core(); }
};

/// Handle to a sequence: steps run one after the other on a timeline.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> c) : TweenControls(std::move(c)) {}

    /// Places a tween at the end of the timeline. The tween must not have run yet nor be in
    /// another sequence, and the sequence must not have started; otherwise a log line and
    /// nothing changes. A step that loops for ever is played once.
    Sequence& Append(const Tween& t);
    Sequence& Append(const Sequence& s);
    /// Places a tween at a time (seconds from the start of the timeline).
    Sequence& Insert(float at, const Tween& t);
    /// Lengthens the timeline by seconds of nothing.
    Sequence& AppendInterval(float seconds);
    /// Runs a callback when the timeline reaches its current end (every loop).
    Sequence& AppendCallback(std::function<void()> fn);

    friend bool operator==(const Sequence& a, const Sequence& b) { return a.Core() == b.Core(); }
};

inline Tween::Tween(const Sequence& s) : TweenControls(s.core()) {}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (auto* c = Core(); c && !detail::RefuseOnStep(*c, "Kill")) detail::KillCore(*c, complete);
}

} // namespace engine
