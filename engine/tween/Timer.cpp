/*
 * Waits by means of a delayed-call tween: the owner becomes the tween's target, so the tween pass
 * drops the call once the owner is destroyed.
 */
#include "engine/tween/Timer.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace engine {

Timer Timer::Start(Component& owner, float seconds, std::function<void()> fn, bool realTime) {
    Ref<Component> ref(&owner);
    Tween t = Tweens::DelayedCall(seconds, [ref, fn = std::move(fn)] {
        Component* c = ref.Get();
        if (!c || c->gameObject().IsDestroyQueued()) return;
        if (fn) fn();
    });
    t.SetTarget(&owner).SetUpdate(realTime);
    return Timer(t);
}

} // namespace engine
