#pragma once
// Configured opening and closing sequences of small tweens on the UI element it sits on.
// The opening sequence starts whenever the element becomes active (playOnEnable); the view
// controller plays the closing sequence of every one in a screen before removing it.
//
// A sequence runs its steps strictly one after another, each after its own delay, all in
// real time (the time scale does not touch them): it lasts the sum of the delays and
// durations. A delay of 0 still waits for the timer's next update. Starting either sequence
// while one runs kills the running step without completion and drops the pending delay, so
// the interrupted sequence never reports its end. A step that builds no tween (unknown kind,
// missing target) stops its sequence there without an end.
//
// Template fields: "StartSingleTweens", "EndSingleTweens" (lists of steps, see
// SingleTween.h), "playOnEnable", "IsExecuteStartAction", "IsExecuteCloseAction", and the
// callback lists "StartEvent", "CloseEvent", "OnStart", "OnClose" (see TweenEvent.h).

#include "engine/core/Component.h"
#include "engine/tween/Timer.h"
#include "engine/tween/Tween.h"
#include "framework/animation/SingleTween.h"
#include "framework/animation/TweenEvent.h"

#include <functional>
#include <vector>

namespace QVGame {

class UIDOTween : public engine::Component {
public:
    using Action = std::function<void()>;

    /// The opening sequence, in order.
    std::vector<SingleTween> StartSingleTweens;
    /// The closing sequence, in order.
    std::vector<SingleTween> EndSingleTweens;
    bool playOnEnable = true;
    /// Report the end of the opening sequence (its action, then StartEvent).
    bool IsExecuteStartAction = true;
    /// 打开界面动画结束时调用
    TweenEvent StartEvent;
    /// Report the end of the closing sequence (its action, then CloseEvent).
    bool IsExecuteCloseAction = true;
    /// 关闭界面动画结束时调用
    TweenEvent CloseEvent;
    /// 打开界面时调用
    TweenEvent OnStart;
    /// 关闭界面时调用
    TweenEvent OnClose;

    /// Restores the captured states and plays the opening sequence; `action` (may be empty)
    /// runs at its end, before StartEvent. OnStart runs at once, last.
    void DoStartTween(Action action = {});
    /// Plays the closing sequence from the current state; `action` runs at its end, before
    /// CloseEvent. OnClose runs at once, last.
    void DoCloseTween(Action action = {});

    /// Puts the element at startPos of the first move step of the opening sequence.
    void CopyToRect();
    /// Copies the element's local position into that step's startPos.
    void RecttoStartPos();

    /// Index of the step of the running sequence.
    int CurrentIndex() const { return mIndex; }
    /// A step or a delay before one is under way.
    bool IsRunning() const { return mTweener.IsActive() || mTimer.IsPending(); }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Play(std::vector<SingleTween>& steps, TweenEvent& endEvent, TweenEvent& startedEvent, Action action);
    /// Waits the delay of steps[mIndex], then builds that step.
    void ScheduleStep(std::vector<SingleTween>& steps, const Action& completeAction);
    void OnSingleTweenComplete(std::vector<SingleTween>& tweens, const Action& completeAction);
    void RecoverStatus();
    void Stop();

    engine::Tween mTweener;
    int mIndex = 0;
    engine::Timer mTimer;
};

} // namespace QVGame
