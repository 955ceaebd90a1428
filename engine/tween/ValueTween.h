#pragma once
// A tween of one value of type T read and written through a getter and a setter.
// T is float, double, Vec2, Vec3 or Color, or any type given a TweenTraits below.
//
// The getter is called once, when the tween starts (after its delay); the setter every
// frame while it runs. Neither is called once the target (if one was given) is destroyed,
// so they may hold plain references to the target or its parts.

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

#include <cmath>
#include <functional>
#include <utility>

namespace engine {

/// Arithmetic a tweened type needs. Snap rounds to whole units (position snapping).
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Mul(float a, float s) { return a * s; }
    static float Snap(float a) { return std::round(a); }
};
template <>
struct TweenTraits<double> {
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, float s) { return a * s; }
    static double Snap(double a) { return std::round(a); }
};
template <>
struct TweenTraits<Vec2> {
    static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
    static Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
    static Vec2 Mul(Vec2 a, float s) { return a * s; }
    static Vec2 Snap(Vec2 a) { return {std::round(a.x), std::round(a.y)}; }
};
template <>
struct TweenTraits<Vec3> {
    static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
    static Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
    static Vec3 Mul(Vec3 a, float s) { return a * s; }
    static Vec3 Snap(Vec3 a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
};
template <>
struct TweenTraits<Color> {
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
    static Color Snap(Color a) { return a; }
};

namespace detail {

template <class T>
class ValueTween final : public TweenCore {
public:
    using Traits = TweenTraits<T>;
    std::function<T()> get;
    std::function<void(const T&)> set;
    T end{};
    /// Optional: the change from a start to the end (rotation the shortest way); by default
    /// end - start. With it, the tween ends on start + change rather than on `end`.
    std::function<T(const T& start, const T& end)> changeOf;

protected:
    void Begin() override {
        start_ = get ? get() : T{};
        if (changeOf) {
            change_ = changeOf(start_, end);
            final_ = Traits::Add(start_, change_);
        } else {
            change_ = Traits::Sub(end, start_);
            final_ = end;
        }
    }

    TweenStatus ApplyLoop(int loop, double time) override {
        if (TargetGone()) return TweenStatus::TargetGone;
        const double d = LoopDuration();
        float t = d > 0 ? float(time / d) : 1.f;
        if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
        const float p = Eased(t);
        T v;
        const bool shifted = loopType == LoopType::Incremental && loop > 0;
        if (p == 1 && !shifted) {
            v = final_;
        } else if (p == 0 && !shifted) {
            v = start_;
        } else {
            const T base = shifted ? Traits::Add(start_, Traits::Mul(change_, float(loop))) : start_;
            v = Traits::Add(base, Traits::Mul(change_, p));
        }
        if (snapping) v = Traits::Snap(v);
        if (set) set(v);
        return TweenStatus::Running;
    }

private:
    T start_{}, change_{}, final_{};
};

/// Runs for its duration and changes nothing: delayed calls and timers.
class DelayTween final : public TweenCore {
protected:
    TweenStatus ApplyLoop(int, double) override {
        return TargetGone() ? TweenStatus::TargetGone : TweenStatus::Running;
    }
};

} // namespace detail
} // namespace engine
