#pragma once
// Creating tweens: the static entry points over the current engine's TweenManager.
// Every tween starts at once (its first step is the next frame), eases by OutQuad unless
// told otherwise, reads its start value when it starts running (after its delay) and is
// removed when it completes. With no engine running they log and return an empty handle.
//
//   Tweens::Scale(piece, 1.f, 0.2f);                                    // scale-in
//   Tweens::Rotate(bomb, -270.f, 1.5f, RotateMode::Beyond360).SetEase(Ease::Linear);
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(t, {0.6f, 1.5f, 1}, 0.1f)).Append(Tweens::Scale(t, {1, 1, 1}, 0.1f));
//   Tweens::Kill(&t);                                                   // all tweens of t
//
// Tweens of other components' properties take a getter and a setter with the component as
// target; the tween stops, without calling either, once the target is destroyed. A fade of
// an image, for instance, is a few lines:
//
//   Tween FadeAlpha(Image& img, float alpha, float seconds) {
//       return Tweens::To<float>(
//           &img, [&img] { return img.alpha(); }, [&img](const float& a) { img.SetAlpha(a); }, alpha, seconds);
//   }
//
// and a whole colour the same with To<Color> over `img.color`.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// How a rotation reaches its end angle: the shortest way (at most 180°, the end angle is
/// taken modulo 360), or the whole way from the current angle to the end angle as given
/// (to −270° from 0° turns through 270°).
enum class RotateMode { Shortest, Beyond360 };

class Tweens {
public:
    /// The current engine's manager; null (with a log line) when no engine runs.
    static TweenManager* Manager();

    /// A value of type T through a getter and setter, to `end` over `duration` seconds.
    /// `target` (may be null) identifies the tween for Kill and stops it when destroyed.
    template <class T>
    static Tween To(const Object* target, std::function<T()> get, std::function<void(const T&)> set, T end,
                    float duration) {
        auto core = std::make_shared<detail::ValueTween<T>>();
        core->get = std::move(get);
        core->set = std::move(set);
        core->end = end;
        return Start(std::move(core), target, duration);
    }
    /// A number owned by the tween, from `from` to `to`; onUpdate (may be empty) sees each value.
    /// Also the throw-away timer: Tweens::Float(0, 1, 3).OnComplete(...).
    static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate = {});
    /// Calls `done` after `seconds` (game time unless SetUpdate(true)).
    static Tween DelayedCall(float seconds, std::function<void()> done);

    // Position. World positions are in the scene's space; local ones in the parent's.
    static Tween Move(Transform& t, Vec3 end, float duration);
    static Tween MoveX(Transform& t, float end, float duration);
    static Tween MoveY(Transform& t, float end, float duration);
    static Tween MoveZ(Transform& t, float end, float duration);
    static Tween LocalMove(Transform& t, Vec3 end, float duration);
    static Tween LocalMoveX(Transform& t, float end, float duration);
    static Tween LocalMoveY(Transform& t, float end, float duration);
    static Tween LocalMoveZ(Transform& t, float end, float duration);

    // Local scale.
    static Tween Scale(Transform& t, Vec3 end, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);

    /// Rotation about the depth axis in degrees: world (Rotate) or local (LocalRotate).
    static Tween Rotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform& t, float degrees, float duration, RotateMode mode = RotateMode::Shortest);

    /// Through the points in order, straight between them, at constant speed along the path
    /// (see PathTween.h); ends exactly on the last point. World (Path) or local (LocalPath).
    static Tween Path(Transform& t, std::vector<Vec3> points, float duration);
    static Tween LocalPath(Transform& t, std::vector<Vec3> points, float duration);

    /// An empty sequence, running (an empty one completes in its first frame).
    static Sequence NewSequence();

    /// Kills every running tween and sequence with this target; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    /// How many running tweens and sequences have this target.
    static int CountOf(const Object* target);
    static bool IsTweening(const Object* target) { return CountOf(target) > 0; }

    /// Runs a prepared tween (any TweenCore kind) with this target and duration.
    static Tween Start(std::shared_ptr<detail::TweenCore> core, const Object* target, float duration);
};

} // namespace engine
