/*
 * Maps normalised time to eased progress and translates easings to and from their names.
 * Evaluation settles the two ends first, then picks one closed formula per easing; the bounce
 * easings share one helper, mirrored or halved as needed. The name table is indexed by the
 * enumeration's value and serves both directions of the lookup. Nothing here keeps state between
 * calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness that meet at height 1. Since n equals d * d, the first
// reaches 1 at t = 1 / d; the next bottoms out at 0.75 at t = 1.5 / d and is back at 1 half a 1 /
// d later. Changing n, d or an offset alone makes the curve jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Must keep the order of Ease. A missing name still compiles and leaves an empty one at the end.
constexpr std::array<std::string_view, EASE_COUNT> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

} // namespace

float EaseEvaluate(Ease ease, float t) {
    // The ends are exact for every easing, so a finished tween lands on its end value.
    if (t == 0) return 0;
    if (t == 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The
        // other InOut powers work alike.
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    // At t = 0 the formula alone gives 2^-10, about 0.001, hence the exact ends above.
    case Ease::InExpo:
        return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    // The max keeps the root real when t lies outside 0..1; t = 1.2 would otherwise give NaN.
    case Ease::InCirc:
        return 1 - std::sqrt(std::max(0.f, 1 - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::max(0.f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t))) / 2
                        : (std::sqrt(std::max(0.f, 1 - std::pow(-2 * t + 2, 2.f))) + 1) / 2;
    // Negative until t = c1 / c3, about 0.63, with a low of about -0.1.
    case Ease::InBack: {
        constexpr float c1 = BACK_OVERSHOOT, c3 = c1 + 1;
        return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
        constexpr float c1 = BACK_OVERSHOOT, c3 = c1 + 1;
        const float u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
        // The larger factor makes up for halving: each half dips about 0.2, which becomes 0.1.
        constexpr float c2 = BACK_OVERSHOOT * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    // Elastic: amplitude 1, period 0.3 (0.45 for InOut), as in Penner's originals.
    case Ease::InElastic: {
        // The phase puts the sine at -1 when t = 1, so the curve arrives at 1.
        constexpr float c4 = 2 * kPi / 3;
        return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    }
    case Ease::OutElastic: {
        constexpr float c4 = 2 * kPi / 3;
        return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::InOutElastic: {
        constexpr float c5 = 2 * kPi / 4.5f;
        return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                        : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumeration, which then runs linearly.
    return t;
}

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EASE_COUNT ? kNames[i] : std::string_view("Unknown");
}

// A table index is the easing's value, so this inverts EaseName; "Unknown" gives nullopt.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < EASE_COUNT; ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

} // namespace engine
