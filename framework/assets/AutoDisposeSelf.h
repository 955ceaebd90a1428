#pragma once
// Gives its object back to the pool (ObjectPool::DisposeGameObject) a set time after it was
// handed out, or after the component started for an object the pool did not spawn (which
// is then destroyed). One countdown at a time; giving the object back by other means stops
// it, and the next hand-out starts a fresh one.
//
// Template fields: "Delay" (seconds, default 1.0; 0 or less gives the object back at once)
// and "IgnoreTimeScale" (count real time instead of game time).

#include "framework/assets/IDisposeHandler.h"
#include "framework/assets/ISpawnHandler.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace KWGameUtil {

class AutoDisposeSelf : public engine::Component, public ISpawnHandler, public IDisposeHandler {
public:
    /// Seconds from hand-out to give-back.
    float Delay = 1.0f;
    /// Wait in real time instead of game time.
    bool IgnoreTimeScale = false;

    void Start() override { DelayDisposeSelf(); }
    void OnSpawn() override { DelayDisposeSelf(); }
    void OnDispose() override;

private:
    void DelayDisposeSelf();
    engine::Routine Countdown();

    engine::RoutineHandle mCoroutine;
};

} // namespace KWGameUtil
