#pragma once
// Scale of the canvas on the same object. ConstantPixelSize uses scaleFactor as set;
// ScaleWithScreenSize fits referenceResolution to the screen by screenMatchMode:
// MatchWidthOrHeight blends (logarithmically) between fitting the width (0) and the height (1),
// Expand takes the smaller ratio (the whole reference stays visible), Shrink the larger.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    /// ConstantPixelSize only.
    float scaleFactor = 1;

    void OnEnable() override;
    /// Canvas units to pixels for a screen of w × h pixels.
    float ComputeScale(int screenWidth, int screenHeight) const;
};

} // namespace engine
