/*
 * Works out how many pixels one canvas unit covers, from a fixed factor or from the ratios of
 * screen to reference size.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

FACEFALL_COMPONENT(CanvasScaler) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

void CanvasScaler::OnEnable() {
    // The canvas may have been laid out before this scaler was enabled, so it is laid out again
    // with the scale now in force.
    if (Canvas* c = gameObject().GetComponent<Canvas>()) c->Layout();
}

float CanvasScaler::ComputeScale(int w, int h) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    const float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        const float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
        // Averages the ratios as powers of two: 2 and 0.5 at t = 0.5 give 2^0 = 1, where a plain
        // average would give 1.25.
        return std::pow(2.f, std::log2(rw) * (1 - t) + std::log2(rh) * t);
    }
    }
}

} // namespace engine
