/*
 * Carries out the handle calls that need more than a flag on the core: refusing control of nested
 * steps, killing with or without completion, and building sequences. Append and Insert turn the
 * handle into a SequenceCore, let Adoptable vet and claim the step, then place it on the timeline.
 * Building has to be done before the sequence starts, because its timeline is fixed from then on.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/ValueTween.h"

namespace engine {
namespace detail {

bool RefuseOnStep(const TweenCore& core, const char* what) {
    if (!core.nested) return false;
    Log::Warning(std::string("tween: ") + what + " on a step of a sequence is refused; control the sequence");
    return true;
}

void KillCore(TweenCore& core, bool complete) {
    if (core.killed) return;
    if (!complete || core.TargetGone()) {
        core.MarkKilled();
        core.onComplete = nullptr;
        return;
    }
    // Marking waits until after the jump: once `killed` is set a sequence stops at the first step
    // that finishes, so its later steps would never reach their ends.
    const TweenStatus s = core.GotoEnd();
    if (core.killed) return; // a step's callback killed it meanwhile
    core.MarkKilled();
    auto cb = std::move(core.onComplete);
    core.onComplete = nullptr;
    if (s != TweenStatus::TargetGone && cb) cb();
}

} // namespace detail

namespace {

detail::SequenceCore* AsSequence(detail::TweenCore* c) {
    return c && c->IsSequence() ? static_cast<detail::SequenceCore*>(c) : nullptr;
}

/// Checks that `step` may join `seq`; logs why not.
std::shared_ptr<detail::TweenCore> Adoptable(detail::SequenceCore* seq, const std::weak_ptr<detail::TweenCore>& w) {
    if (!seq) return nullptr;
    auto step = w.lock();
    const char* why = nullptr;
    if (seq->started)
        why = "the sequence has already started";
    else if (seq->nested)
        why = "the sequence is itself a step of another sequence";
    else if (!step || step->killed)
        why = "the tween is gone";
    else if (step.get() == seq)
        why = "a sequence cannot contain itself";
    else if (step->nested)
        why = "the tween is already in a sequence";
    else if (step->started)
        why = "the tween has already started";
    if (why) {
        Log::Warning(std::string("tween: step not added to the sequence: ") + why);
        return nullptr;
    }
    // An endless step has an infinite Span(), which would make the timeline endless too and put
    // whatever is appended next out of reach.
    if (step->loops < 0) step->loops = 1;
    // From here on the manager skips the step and drops its own pointer at the next sweep, which
    // leaves the sequence as owner.
    step->nested = true;
    return step;
}

} // namespace

Sequence& Sequence::Append(const Tween& t) {
    auto* seq = AsSequence(Core());
    // Placing at the current length chains the steps: a 0.5 s tween and then a 0.3 s one start at
    // 0 and 0.5, and the length becomes 0.8.
    if (auto step = Adoptable(seq, t.core())) seq->Insert(seq->length(), std::move(step));
    return *this;
}

Sequence& Sequence::Append(const Sequence& s) {
    auto* seq = AsSequence(Core());
    if (auto step = Adoptable(seq, s.core())) seq->Insert(seq->length(), std::move(step));
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    auto* seq = AsSequence(Core());
    if (auto step = Adoptable(seq, t.core())) seq->Insert(at, std::move(step));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = AsSequence(Core())) seq->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto* seq = AsSequence(Core());
    if (!seq || seq->started) return *this;
    auto call = std::make_shared<detail::DelayTween>();
    // This core never passes through the manager or Adoptable, so it is marked as a step by hand.
    call->nested = true;
    call->onComplete = std::move(fn);
    seq->Insert(seq->length(), std::move(call));
    return *this;
}

} // namespace engine
