#pragma once
// One step of a configured UI tween: fades, moves or scales the element it is bound to.
// The editor fields come from the template; Init binds the target and captures the state
// RecoverStatus puts back. Template JSON (every key optional):
//   {"mode": "MoveTween", "delay": 0.1, "tweenTime": 0.3, "ease": "OutBack",
//    "useCurve": false, "curve": [[0, 0], [1, 1]], "startPos": [0, -200], "endPos": [0, 0],
//    "startScale": [1, 1], "endScale": [1, 1], "startAlpha": 0, "endAlpha": 1}

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/animation/TweenType.h"

#include <vector>

namespace QVGame {

struct SingleTween {
    TweenType mode = TweenType::ImageTween;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::TextLabel> textMeshProUgui;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Captured by Init; CanvasTween uses only its alpha.
    engine::Color recoverColor = engine::Color::White();
    engine::Vec3 recoverPos{};
    engine::Vec3 recoverScale{1, 1, 1};
    /// Seconds of real time before the step starts.
    float delay = 0;
    /// Seconds the step runs.
    float tweenTime = 0;
    bool useCurve = false;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear01();
    engine::Ease ease = engine::Ease::OutQuad;
    engine::Vec3 startPos{}, endPos{};
    engine::Vec3 startScale{1, 1, 1}, endScale{1, 1, 1};
    /// Alphas of the fading kinds; a template's values are clamped to 0…1 as they are read.
    float startAlpha = 0, endAlpha = 1;

    /// Binds the target on `go` and captures its state; a missing target is logged and
    /// leaves the step unbound (it then builds no tween).
    void Init(engine::GameObject& go);
    /// Puts the target back into the captured state.
    void RecoverStatus();
    /// Applies the start value and starts the step's tween on unscaled time; an empty handle
    /// for an unknown mode or an unbound target.
    engine::Tween BuildTween();
    /// Whether `mode` is one of `types`.
    bool CasShow(const std::vector<TweenType>& types) const;
};

} // namespace QVGame

template <>
struct engine::FieldCodec<QVGame::SingleTween> {
    static bool Read(const Json& j, QVGame::SingleTween& v, const FieldContext& ctx, std::string& err);
};
