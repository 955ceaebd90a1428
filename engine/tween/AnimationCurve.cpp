/*
 * Builds keyframe curves, samples them, and reads curves and easings from JSON. The constructor
 * sorts and filters the keys, and Evaluate relies on that order to find the segment around a time
 * by binary search. In smooth mode it blends the two key values with slopes that come from the
 * keys or, where those are NaN, from AutoSlope. EvaluateNormalised stretches a tween's 0..1 over
 * the curve before calling it.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Mode mode) : mode_(mode) {
    // A stable sort keeps keys of equal time in the order given, which lets the later one win
    // below.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (const Keyframe& k : keys) {
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) continue;
        // Replacing on equal times keeps the stored times distinct, so Evaluate and AutoSlope do
        // not divide by zero.
        if (!keys_.empty() && keys_.back().time == k.time)
            keys_.back() = k;
        else
            keys_.push_back(k);
    }
}

// Both end slopes are 0, so this is 3t² - 2t³: 0.25 gives about 0.156.
AnimationCurve AnimationCurve::EaseInOut() { return AnimationCurve({{0, 0}, {1, 1}}, Mode::Smooth); }
AnimationCurve AnimationCurve::Linear01() { return AnimationCurve({{0, 0}, {1, 1}}, Mode::Linear); }

float AnimationCurve::AutoSlope(size_t i) const {
    if (i == 0 || i + 1 >= keys_.size()) return 0;
    const Keyframe& a = keys_[i - 1];
    const Keyframe& b = keys_[i + 1];
    // For keys (0, 0), (0.5, 1.2), (1, 1) the middle slope is (1 - 0) / (1 - 0) = 1.
    return (b.value - a.value) / (b.time - a.time);
}

float AnimationCurve::OutSlope(size_t i) const {
    return std::isnan(keys_[i].outTangent) ? AutoSlope(i) : keys_[i].outTangent;
}

float AnimationCurve::InSlope(size_t i) const {
    return std::isnan(keys_[i].inTangent) ? AutoSlope(i) : keys_[i].inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than the time, so a time equal to an inner key starts the segment
    // at that key, with u = 0.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const size_t i = static_cast<size_t>(it - keys_.begin()) - 1;
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float span = b.time - a.time;
    const float u = (time - a.time) / span;
    if (mode_ == Mode::Linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with slopes scaled to the segment.
    const float m0 = OutSlope(i) * span, m1 = InSlope(i + 1) * span;
    // Slopes are per unit of time but u runs from 0 to 1, hence the factor span: slope 2 over a
    // span of 0.5 gives 1.
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

float AnimationCurve::EvaluateNormalised(float t) const {
    // An empty curve acts as linear progress here, whereas Evaluate alone would give 0.
    if (keys_.empty()) return t;
    const float length = keys_.back().time;
    // With the last key at time 2, t = 0.25 samples time 0.5.
    return Evaluate(length > 0 ? t * length : 0);
}

namespace {

bool ReadKey(const Json& j, Keyframe& k, std::string& err) {
    auto number = [](const Json& v, float& out) {
        if (!v.is_number()) return false;
        out = v.get<float>();
        return std::isfinite(out);
    };
    if (j.is_array()) {
        if (j.size() != 2 || !number(j[0], k.time) || !number(j[1], k.value)) {
            err = "a curve key is [time, value]";
            return false;
        }
        return true;
    }
    if (j.is_object()) {
        if (!j.contains("time") || !j.contains("value") || !number(j["time"], k.time) || !number(j["value"], k.value)) {
            err = "a curve key needs numeric \"time\" and \"value\"";
            return false;
        }
        // An absent tangent stays NaN, which leaves it to AutoSlope.
        if (j.contains("in") && !number(j["in"], k.inTangent)) {
            err = "a curve key's \"in\" tangent must be a number";
            return false;
        }
        if (j.contains("out") && !number(j["out"], k.outTangent)) {
            err = "a curve key's \"out\" tangent must be a number";
            return false;
        }
        return true;
    }
    err = "a curve key is [time, value] or an object";
    return false;
}

} // namespace

bool FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, const FieldContext&, std::string& err) {
    AnimationCurve::Mode mode = AnimationCurve::Mode::Smooth;
    const Json* keys = &j;
    if (j.is_object()) {
        if (j.contains("mode")) {
            const Json& m = j["mode"];
            if (m == "linear")
                mode = AnimationCurve::Mode::Linear;
            else if (m != "smooth") {
                err = "curve \"mode\" is \"linear\" or \"smooth\"";
                return false;
            }
        }
        if (!j.contains("keys")) {
            err = "a curve needs \"keys\"";
            return false;
        }
        keys = &j["keys"];
    }
    if (!keys->is_array()) {
        err = "curve keys must be an array";
        return false;
    }
    std::vector<Keyframe> out;
    for (const Json& e : *keys) {
        Keyframe k;
        if (!ReadKey(e, k, err)) return false;
        out.push_back(k);
    }
    // Assigned only once the whole array has been read, so a bad key leaves v as it was; an empty
    // array gives an empty curve.
    v = AnimationCurve(std::move(out), mode);
    return true;
}

bool FieldCodec<Ease>::Read(const Json& j, Ease& v, const FieldContext&, std::string& err) {
    if (j.is_string()) {
        if (auto e = EaseFromName(j.get<std::string>())) {
            v = *e;
            return true;
        }
        err = "unknown easing \"" + j.get<std::string>() + "\"";
        return false;
    }
    // Numbers run from 0 (Linear) to 30 (InOutBounce).
    if (const auto i = JsonInteger(j, 0, EASE_COUNT - 1)) {
        v = static_cast<Ease>(*i);
        return true;
    }
    err = "an easing is a name such as \"OutQuad\" or a number from 0 to " + std::to_string(EASE_COUNT - 1);
    return false;
}

} // namespace engine
