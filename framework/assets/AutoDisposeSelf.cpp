#include "framework/assets/AutoDisposeSelf.h"

#include "framework/assets/ObjectPool.h"

#include "engine/core/ComponentRegistry.h"

namespace KWGameUtil {

FACEFALL_COMPONENT(AutoDisposeSelf) {
    type.Field("Delay", &AutoDisposeSelf::Delay).Field("IgnoreTimeScale", &AutoDisposeSelf::IgnoreTimeScale);
}

void AutoDisposeSelf::DelayDisposeSelf() {
    if (mCoroutine.IsRunning()) return;
    if (Delay <= 0) {
        ObjectPool::Instance().DisposeGameObject(&gameObject());
        return;
    }
    mCoroutine = StartRoutine(Countdown());
}

engine::Routine AutoDisposeSelf::Countdown() {
    // One wait, chosen first: Emscripten's clang 14 crashes splitting a coroutine that
    // suspends in both branches of an if.
    co_await (IgnoreTimeScale ? engine::WaitRealSeconds(Delay) : engine::WaitSeconds(Delay));
    mCoroutine = {}; // first: giving back may hand the object out again and start a new countdown
    ObjectPool::Instance().DisposeGameObject(&gameObject());
}

void AutoDisposeSelf::OnDispose() {
    mCoroutine.Stop();
    mCoroutine = {};
}

} // namespace KWGameUtil
