#pragma once
// Easing functions: the standard Penner set. Each maps normalised time 0..1 to progress,
// 0 at the start and 1 at the end (Back and Elastic overshoot on the way).

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of members of Ease (they are numbered 0 .. EASE_COUNT - 1, in the order above).
inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
/// The library's default easing.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
/// Overshoot of the Back easings.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

/// Progress at normalised time t (not clamped; 0 and 1 map exactly to 0 and 1).
float EaseEvaluate(Ease ease, float t);
/// "OutQuad" for Ease::OutQuad.
std::string_view EaseName(Ease ease);
/// The easing of a name as EaseName writes it (case sensitive); nullopt if unknown.
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace engine
