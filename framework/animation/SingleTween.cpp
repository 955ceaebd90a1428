/*
 * Carries out one configured UI step. Init binds the component the mode calls for and saves its
 * state, BuildTween writes the start value and returns a tween to the end value, and RecoverStatus
 * puts the saved state back. The mode decides which Ref and which recover field are in use, so it
 * must stay the same from Init onwards. The JSON readers at the end fill the mode and the editor
 * fields, but not the bound targets or the saved state.
 */
#include "framework/animation/SingleTween.h"

#include "engine/assets/FieldStruct.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <array>
#include <string_view>

using engine::Color;
using engine::Log;
using engine::Tween;
using engine::Tweens;

namespace QVGame {

namespace {

const char* const UNKNOWN_TYPE = "不存在的UI动画类型！";

// The fading kinds take an end alpha below 0 as fully opaque.
float FadeEnd(float endAlpha) { return endAlpha < 0 ? 1.f : endAlpha; }

// One template serves Image and Text, since both convert to the Graphic that UiTweens::Fade takes.
template <class G>
Tween FadeGraphic(G& g, float endAlpha, float seconds) {
    return engine::UiTweens::Fade(g, endAlpha, seconds);
}

} // namespace

// Must run before RecoverStatus and BuildTween, which skip a Ref that is still empty. A missing
// Image, Text or TextLabel is an error, while a missing CanvasGroup is simply added.
void SingleTween::Init(engine::GameObject& go) {
    switch (mode) {
    case TweenType::ImageTween:
        img = go.GetComponent<engine::Image>();
        if (!img) {
            Log::Error("ImageTween类型的UI动画，游戏物体上必须挂载Image组件！", &go);
            return;
        }
        recoverColor = img->color;
        break;
    case TweenType::TextTween:
        text = go.GetComponent<engine::Text>();
        if (!text) {
            Log::Error("TextTween类型的UI动画，游戏物体上必须挂载Text组件！", &go);
            return;
        }
        recoverColor = text->color;
        break;
    case TweenType::MoveTween:
        transform = &go.transform();
        recoverPos = transform->localPosition();
        break;
    case TweenType::ScaleTween:
        transform = &go.transform();
        recoverScale = transform->localScale();
        break;
    case TweenType::CanvasTween:
        canvasGroup = go.GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = go.AddComponent<engine::CanvasGroup>();
        recoverColor.a = canvasGroup->alpha;
        break;
    case TweenType::TextMeshPropTween:
        textMeshProUgui = go.GetComponent<engine::TextLabel>();
        if (!textMeshProUgui) {
            Log::Error("TTextMeshPropTween类型的UI动画，游戏物体上必须挂载TextMeshPropTween组件！", &go);
            return;
        }
        recoverColor = textMeshProUgui->color;
        break;
    // The JSON reader lets through numbers outside the enumeration, and they end up here.
    default:
        Log::Error(UNKNOWN_TYPE, &go);
        break;
    }
}

// The colour kinds get their whole saved colour back, not just the alpha, so a change to red,
// green or blue made since Init is undone as well.
void SingleTween::RecoverStatus() {
    switch (mode) {
    case TweenType::ImageTween:
        if (img) img->color = recoverColor;
        break;
    case TweenType::TextTween:
        if (text) text->color = recoverColor;
        break;
    case TweenType::TextMeshPropTween:
        if (textMeshProUgui) textMeshProUgui->color = recoverColor;
        break;
    case TweenType::MoveTween:
        if (transform) transform->SetLocalPosition(recoverPos);
        break;
    case TweenType::ScaleTween:
        if (transform) transform->SetLocalScale(recoverScale);
        break;
    case TweenType::CanvasTween:
        if (canvasGroup) canvasGroup->alpha = recoverColor.a;
        break;
    default:
        Log::Error(UNKNOWN_TYPE);
        break;
    }
}

// The start value is written at once, so the element jumps to it when the step is built, not when
// the tween first updates. Callers must test the returned handle before using it.
Tween SingleTween::BuildTween() {
    Tween t;
    switch (mode) {
    case TweenType::ImageTween:
        if (!img) return {};
        img->color.a = startAlpha;
        // FadeEnd turns an end alpha of -1 into 1 and leaves 0.5 alone. Values read from JSON are
        // already clamped to 0 or more, so only one set in code can be negative here.
        t = FadeGraphic(*img, FadeEnd(endAlpha), tweenTime);
        break;
    case TweenType::TextTween:
        if (!text) return {};
        text->color.a = startAlpha;
        t = FadeGraphic(*text, FadeEnd(endAlpha), tweenTime);
        break;
    case TweenType::MoveTween:
        if (!transform) return {};
        transform->SetLocalPosition(startPos);
        t = Tweens::LocalMove(*transform, endPos, tweenTime).SetSnapping(false);
        break;
    case TweenType::ScaleTween:
        if (!transform) return {};
        transform->SetLocalScale(startScale);
        t = Tweens::Scale(*transform, endScale, tweenTime);
        break;
    case TweenType::CanvasTween: {
        if (!canvasGroup) return {};
        engine::CanvasGroup& g = *canvasGroup;
        g.alpha = startAlpha;
        t = engine::UiTweens::Fade(g, FadeEnd(endAlpha), tweenTime);
        break;
    }
    case TweenType::TextMeshPropTween: {
        if (!textMeshProUgui) return {};
        engine::TextLabel& label = *textMeshProUgui;
        label.color.a = startAlpha;
        // The end colour repeats the label's present red, green and blue, so the tween changes
        // only the alpha. Its setter still writes the whole colour, so a colour set by other code
        // meanwhile is overwritten.
        const Color end{label.color.r, label.color.g, label.color.b, endAlpha};
        t = Tweens::To<Color>(
            &label, [&label] { return label.color; }, [&label](const Color& c) { label.color = c; }, end, tweenTime);
        break;
    }
    default:
        Log::Error(UNKNOWN_TYPE);
        return {};
    }
    // The curve and the named ease exclude each other: with useCurve set, the ease field has no
    // effect.
    if (useCurve)
        t.SetEase(curve);
    else
        t.SetEase(ease);
    // Unscaled time keeps the step moving even while the time scale is 0.
    t.SetUpdate(true);
    return t;
}

bool SingleTween::CasShow(const std::vector<TweenType>& types) const {
    return std::find(types.begin(), types.end(), mode) != types.end();
}

} // namespace QVGame

namespace {
// The order must match the values of TweenType, because the reader casts the index: "ScaleTween"
// stands at index 3 and becomes 3.
constexpr std::array<std::string_view, 6> TYPE_NAMES = {"ImageTween", "TextTween",   "MoveTween",
                                                        "ScaleTween", "CanvasTween", "TextMeshPropTween"};
}

bool engine::FieldCodec<QVGame::TweenType>::Read(const Json& j, QVGame::TweenType& v, const FieldContext& ctx,
                                                 std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < TYPE_NAMES.size(); ++i) {
            // The comparison is exact, so "movetween" is rejected as unknown.
            if (TYPE_NAMES[i] == s) {
                v = static_cast<QVGame::TweenType>(i);
                return true;
            }
        }
        err = "unknown tween type \"" + s + "\"";
        return false;
    }
    // Reading into a local first leaves v unchanged when the number cannot be read.
    int i = 0;
    if (!FieldCodec<int>::Read(j, i, ctx, err)) return false;
    v = static_cast<QVGame::TweenType>(i);
    return true;
}

bool engine::FieldCodec<QVGame::SingleTween>::Read(const Json& j, QVGame::SingleTween& v, const FieldContext& ctx,
                                                   std::string& err) {
    using S = QVGame::SingleTween;
    if (!ReadStruct(j, v, ctx, err, Member("mode", &S::mode), Member("delay", &S::delay),
                    Member("tweenTime", &S::tweenTime), Member("useCurve", &S::useCurve), Member("curve", &S::curve),
                    Member("ease", &S::ease), Member("startPos", &S::startPos), Member("endPos", &S::endPos),
                    Member("startScale", &S::startScale), Member("endScale", &S::endScale),
                    Member("startAlpha", &S::startAlpha), Member("endAlpha", &S::endAlpha)))
        return false;
    // Alphas are limited to 0…1 where steps are authored; a template is held to the same.
    v.startAlpha = std::clamp(v.startAlpha, 0.f, 1.f);
    // An endAlpha of 1.5 becomes 1.
    v.endAlpha = std::clamp(v.endAlpha, 0.f, 1.f);
    return true;
}
