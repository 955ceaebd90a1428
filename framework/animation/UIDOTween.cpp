/*
 * Plays a list of tween steps one after another, with one list for opening and one for closing.
 * Play starts a run, ScheduleStep waits out a step's delay and builds its tween, and
 * OnSingleTweenComplete moves on to the next step or finishes. Both directions share mIndex,
 * mTimer and mTweener, so only one run can be in progress and a new one stops the old first.
 */
#include "framework/animation/UIDOTween.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace QVGame {

FACEFALL_COMPONENT_NAMED(UIDOTween, "UIDOTween") {
    type.Field("StartSingleTweens", &UIDOTween::StartSingleTweens)
        .Field("EndSingleTweens", &UIDOTween::EndSingleTweens)
        .Field("playOnEnable", &UIDOTween::playOnEnable)
        .Field("IsExecuteStartAction", &UIDOTween::IsExecuteStartAction)
        .Field("StartEvent", &UIDOTween::StartEvent)
        .Field("IsExecuteCloseAction", &UIDOTween::IsExecuteCloseAction)
        .Field("CloseEvent", &UIDOTween::CloseEvent)
        .Field("OnStart", &UIDOTween::OnStart)
        .Field("OnClose", &UIDOTween::OnClose);
}

void UIDOTween::Awake() {
    // The state captured here is what RecoverStatus puts back, so it must be taken before the
    // first opening run changes the element.
    for (SingleTween& s : StartSingleTweens) s.Init(gameObject());
    for (SingleTween& s : EndSingleTweens) s.Init(gameObject());
}

void UIDOTween::OnEnable() {
    if (playOnEnable) DoStartTween();
}

void UIDOTween::OnDestroy() { Stop(); }

// A run is either waiting in the timer or moving in the tween, so both are stopped. The tween is
// killed without completing, since completion would lead on to the next step.
void UIDOTween::Stop() {
    mTweener.Kill(false);
    mTweener = {};
    mTimer.Cancel();
}

void UIDOTween::RecoverStatus() {
    // The opening steps come last so their captured values win where both touch a property.
    for (SingleTween& s : EndSingleTweens) s.RecoverStatus();
    for (SingleTween& s : StartSingleTweens) s.RecoverStatus();
}

void UIDOTween::DoStartTween(Action action) {
    mIndex = 0;
    Stop();
    RecoverStatus();
    Play(StartSingleTweens, StartEvent, OnStart, std::move(action));
}

// Unlike opening, closing does not restore the captured state first, so it carries on from
// wherever the element stands.
void UIDOTween::DoCloseTween(Action action) {
    mIndex = 0;
    Stop();
    Play(EndSingleTweens, CloseEvent, OnClose, std::move(action));
}

void UIDOTween::Play(std::vector<SingleTween>& steps, TweenEvent& endEvent, TweenEvent& startedEvent, Action action) {
    engine::Ref<UIDOTween> self(this);
    // The report flag is read when the sequence ends, as it stands then.
    const bool isStart = &steps == &StartSingleTweens;
    // A cleared flag suppresses both the caller's action and the end event. endEvent is a member
    // held by reference, so it may be touched only after the self check.
    Action finish = [self, isStart, &endEvent, action = std::move(action)] {
        UIDOTween* me = self.Get();
        if (!me) return;
        if (!(isStart ? me->IsExecuteStartAction : me->IsExecuteCloseAction)) return;
        if (action) action();
        endEvent.Invoke(me);
    };
    if (!steps.empty())
        ScheduleStep(steps, finish);
    else
        finish();
    startedEvent.Invoke(this);
}

void UIDOTween::ScheduleStep(std::vector<SingleTween>& steps, const Action& completeAction) {
    engine::Ref<UIDOTween> self(this);
    // steps refers to a member list, so the callback checks self before reading it, and the list
    // must stay in place during a run.
    mTimer = engine::Timer::Start(*this, steps[mIndex].delay, [self, &steps, completeAction] {
        UIDOTween* me = self.Get();
        if (!me || me->mIndex >= int(steps.size())) return;
        engine::Tween t = steps[me->mIndex].BuildTween();
        if (!t) return;
        t.OnComplete([self, &steps, completeAction] {
            if (UIDOTween* m = self.Get()) m->OnSingleTweenComplete(steps, completeAction);
        });
        me->mTweener = t;
    });
}

void UIDOTween::OnSingleTweenComplete(std::vector<SingleTween>& tweens, const Action& completeAction) {
    // With two steps, the first completion makes mIndex 1 and schedules the second; the next makes
    // it 2, which ends the run.
    ++mIndex;
    if (mIndex < int(tweens.size())) {
        ScheduleStep(tweens, completeAction);
        return;
    }
    // Cleared before the callback, which may itself start a new run whose tween and index must not
    // be overwritten.
    mTweener = {};
    mIndex = 0;
    if (completeAction) completeAction();
}

void UIDOTween::CopyToRect() {
    for (const SingleTween& s : StartSingleTweens) {
        if (s.mode == TweenType::MoveTween) {
            transform().SetLocalPosition(s.startPos);
            return;
        }
    }
}

// The reverse of CopyToRect, using the same first MoveTween step; without such a step neither
// changes anything.
void UIDOTween::RecttoStartPos() {
    for (SingleTween& s : StartSingleTweens) {
        if (s.mode == TweenType::MoveTween) {
            s.startPos = transform().localPosition();
            return;
        }
    }
}

} // namespace QVGame
