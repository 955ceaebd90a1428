/*
 * Builds the ready-made tweens: each factory wraps a property in a pair of get and set lambdas,
 * puts them in a core and hands it to the current engine's TweenManager. Start is the common way
 * in for rotations, paths and delayed calls; it cleans the duration, sets the target and registers
 * the core. Sequences are registered directly, since their length comes from their steps. When no
 * engine is running the factories give back an empty handle, on which the fluent settings do
 * nothing, so callers can chain them without a check.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/PathTween.h"
#include "engine/tween/SequenceCore.h"

#include <cmath>

namespace engine {
namespace {

// Signed turn in degrees from one angle to the other, within -180..180. From 350 to 10, fmod gives
// -340 and adding 360 makes it 20; from 10 to 350 it gives 340, which becomes -20. An exact half
// turn keeps its sign: 0 to 180 is 180, 180 to 0 is -180.
float ShortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

template <class T>
Tween Value(Transform& t, std::function<T()> get, std::function<void(const T&)> set, T end, float duration) {
    // The lambdas hold the transform by reference, so it is also passed as the target: Tick checks
    // the target before it advances a tween and stops the tween once the transform is destroyed.
    return Tweens::To<T>(&t, std::move(get), std::move(set), end, duration);
}

/// One axis of a vector property; the other axes are left as they are each frame.
Tween Axis(Transform& t, int axis, bool world, float end, float duration) {
    auto get = [&t, axis, world] {
        const Vec3 p = world ? t.position() : t.localPosition();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    auto set = [&t, axis, world](const float& v) {
        // Reading the whole vector again at each write lets MoveX and MoveY run together on one
        // transform without either undoing the other's axis.
        Vec3 p = world ? t.position() : t.localPosition();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        if (world)
            t.SetPosition(p);
        else
            t.SetLocalPosition(p);
    };
    return Value<float>(t, get, set, end, duration);
}

Tween Turn(Transform& t, bool world, float degrees, float duration, RotateMode mode) {
    auto core = std::make_shared<detail::ValueTween<float>>();
    core->get = [&t, world] { return world ? t.rotation() : t.localRotation(); };
    core->set = [&t, world](const float& v) {
        if (world)
            t.SetRotation(v);
        else
            t.SetLocalRotation(v);
    };
    core->end = degrees;
    // Other modes leave `changeOf` as the core has it; here the change from start to end goes
    // through ShortestTurn.
    if (mode == RotateMode::Shortest)
        core->changeOf = [](const float& a, const float& b) { return ShortestTurn(a, b); };
    return Tweens::Start(std::move(core), &t, duration);
}

Tween Polyline(Transform& t, bool world, std::vector<Vec3> points, float duration) {
    auto core = std::make_shared<detail::PathTween>();
    // The start is read in the same space the points are written in, so `points` must be in world
    // or local coordinates to match `world`.
    core->get = [&t, world] { return world ? t.position() : t.localPosition(); };
    core->set = [&t, world](const Vec3& p) {
        if (world)
            t.SetPosition(p);
        else
            t.SetLocalPosition(p);
    };
    core->points = std::move(points);
    return Tweens::Start(std::move(core), &t, duration);
}

} // namespace

// Looked up on every call and not kept, so the result always belongs to the engine that is current
// now. Callers must handle null.
TweenManager* Tweens::Manager() {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("tween: no engine is running; the tween is not created");
        return nullptr;
    }
    return &e->GetModule<TweenManager>();
}

Tween Tweens::Start(std::shared_ptr<detail::TweenCore> core, const Object* target, float duration) {
    TweenManager* m = Manager();
    if (!m) return {};
    // NaN, infinite, zero and negative durations all become 0, which Goto treats as no length: the
    // tween goes to its end as soon as its delay is over.
    core->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    core->SetTarget(target);
    return Tween(m->Add(std::move(core)));
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // The tween owns the number; the callback sees it.
    auto value = std::make_shared<float>(from);
    // Both lambdas share the one number, which reads `from` until the first write. There is no
    // target, so Tweens::Kill(target) finds this tween only after a SetTarget on the handle.
    return To<float>(
        nullptr, [value] { return *value; },
        [value, onUpdate = std::move(onUpdate)](const float& v) {
            *value = v;
            if (onUpdate) onUpdate(v);
        },
        to, duration);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> done) {
    // The wait is the tween's duration and `done` is its completion callback. Kill(false)
    // therefore drops the call, Kill(true) makes it at once, and a later OnComplete on the handle
    // replaces it.
    return Start(std::make_shared<detail::DelayTween>(), nullptr, seconds).OnComplete(std::move(done));
}

Tween Tweens::Move(Transform& t, Vec3 end, float duration) {
    return Value<Vec3>(
        t, [&t] { return t.position(); }, [&t](const Vec3& p) { t.SetPosition(p); }, end, duration);
}
Tween Tweens::MoveX(Transform& t, float end, float duration) { return Axis(t, 0, true, end, duration); }
Tween Tweens::MoveY(Transform& t, float end, float duration) { return Axis(t, 1, true, end, duration); }
Tween Tweens::MoveZ(Transform& t, float end, float duration) { return Axis(t, 2, true, end, duration); }

Tween Tweens::LocalMove(Transform& t, Vec3 end, float duration) {
    return Value<Vec3>(
        t, [&t] { return t.localPosition(); }, [&t](const Vec3& p) { t.SetLocalPosition(p); }, end, duration);
}
Tween Tweens::LocalMoveX(Transform& t, float end, float duration) { return Axis(t, 0, false, end, duration); }
Tween Tweens::LocalMoveY(Transform& t, float end, float duration) { return Axis(t, 1, false, end, duration); }
Tween Tweens::LocalMoveZ(Transform& t, float end, float duration) { return Axis(t, 2, false, end, duration); }

Tween Tweens::Scale(Transform& t, Vec3 end, float duration) {
    return Value<Vec3>(
        t, [&t] { return t.localScale(); }, [&t](const Vec3& s) { t.SetLocalScale(s); }, end, duration);
}
// `uniform` is the final scale of each axis, not a factor: an object at scale 2 given 3 ends at 3,
// not 6.
Tween Tweens::Scale(Transform& t, float uniform, float duration) {
    return Scale(t, Vec3{uniform, uniform, uniform}, duration);
}

Tween Tweens::Rotate(Transform& t, float degrees, float duration, RotateMode mode) {
    return Turn(t, true, degrees, duration, mode);
}
Tween Tweens::LocalRotate(Transform& t, float degrees, float duration, RotateMode mode) {
    return Turn(t, false, degrees, duration, mode);
}

Tween Tweens::Path(Transform& t, std::vector<Vec3> points, float duration) {
    return Polyline(t, true, std::move(points), duration);
}
Tween Tweens::LocalPath(Transform& t, std::vector<Vec3> points, float duration) {
    return Polyline(t, false, std::move(points), duration);
}

Sequence Tweens::NewSequence() {
    TweenManager* m = Manager();
    if (!m) return {};
    // The sequence is in the running set while still empty, and with no length it would finish on
    // its first pass, in the next frame. Add the steps before then, or pause it.
    return Sequence(m->Add(std::make_shared<detail::SequenceCore>()));
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillTarget(target, complete) : 0;
}
int Tweens::KillById(std::string_view id, bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillId(id, complete) : 0;
}
// With `complete`, tweens started by the completion callbacks survive this call, because KillWhere
// picks its hits before it runs any of them.
int Tweens::KillAll(bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillAll(complete) : 0;
}
int Tweens::CountOf(const Object* target) {
    TweenManager* m = Manager();
    return m ? m->CountTarget(target) : 0;
}

} // namespace engine
