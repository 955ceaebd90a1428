#pragma once
// A custom easing curve: keyframes of (time, value) joined linearly or smoothly. A tween
// eased by a curve maps its normalised time 0..1 onto 0..(time of the last key) and
// takes the curve's value there as its progress (0 = start value, 1 = end value).
//
// JSON form (FieldCodec below), for templates and configuration:
//   {"mode": "smooth", "keys": [[0, 0], [0.5, 1.2], {"time": 1, "value": 1, "in": 0, "out": 0}]}
// or a bare array of keys (smooth). A key is [time, value] or an object with "time",
// "value" and optional tangents "in"/"out" (slopes, value per unit of time).

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Ease.h"

#include <cmath>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    /// Slopes on either side, used by smooth curves; NaN = derived from the neighbours.
    float inTangent = NAN;
    float outTangent = NAN;
};

class AnimationCurve {
public:
    enum class Mode { Linear, Smooth };

    AnimationCurve() = default;
    /// Keys are sorted by time; keys that share a time keep the last one given.
    explicit AnimationCurve(std::vector<Keyframe> keys, Mode mode = Mode::Smooth);
    /// From 0 to 1 with flat ends (the smooth step).
    static AnimationCurve EaseInOut();
    static AnimationCurve Linear01();

    /// Value at a time. Before the first key: the first value; after the last: the last value;
    /// no keys: 0. Smooth curves are cubic Hermite segments; a key without tangents takes the
    /// slope between its neighbours (flat at the first and last key).
    float Evaluate(float time) const;
    /// Progress for a tween at normalised time t (0..1 spread over the curve's length).
    float EvaluateNormalised(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    Mode mode() const { return mode_; }
    bool empty() const { return keys_.empty(); }

private:
    float OutSlope(size_t i) const;
    float InSlope(size_t i) const;
    float AutoSlope(size_t i) const;

    std::vector<Keyframe> keys_;
    Mode mode_ = Mode::Smooth;
};

template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const Json& j, AnimationCurve& v, const FieldContext&, std::string& err);
};

/// An easing by name ("OutBack") or by its number in the enumeration.
template <>
struct FieldCodec<Ease> {
    static bool Read(const Json& j, Ease& v, const FieldContext&, std::string& err);
};

} // namespace engine
