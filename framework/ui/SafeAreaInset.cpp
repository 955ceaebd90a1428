/*
 * Insets the element in Awake by the bands between the screen's edges and its safe area, converted
 * from pixels to canvas units. Children that reach past the element are then widened by the same
 * bands.
 */
#include "framework/ui/SafeAreaInset.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceScreen.h"
#include "engine/ui/CanvasScaler.h"

#include <algorithm>

FACEFALL_COMPONENT(SafeAreaInset) { type.Field("mCanvas", &SafeAreaInset::mCanvas); }

void SafeAreaInset::Awake() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const bool notchedPhone = (w == engine::NOTCHED_PHONE_WIDTH && h == engine::NOTCHED_PHONE_HEIGHT) ||
                              (h == engine::NOTCHED_PHONE_WIDTH && w == engine::NOTCHED_PHONE_HEIGHT);
    if (notchedPhone || w <= 0 || h <= 0) return;
    const engine::Rect safe = engine::Screen::SafeArea();
    // A safe area reaching past the screen gives a band of 0, not a negative one. On 1080 × 2400
    // with yMax at 2300, top is 100; at 2.5 pixels per unit that makes 40 units.
    const float left = std::max(0.f, safe.xMin()), bottom = std::max(0.f, safe.yMin());
    const float right = std::max(0.f, float(w) - safe.xMax()), top = std::max(0.f, float(h) - safe.yMax());
    if (left == 0 && bottom == 0 && right == 0 && top == 0) return;
    engine::Canvas* canvas = mCanvas ? mCanvas.Get() : gameObject().GetComponentInParent<engine::Canvas>();
    const engine::CanvasScaler* scaler = canvas ? canvas->gameObject().GetComponent<engine::CanvasScaler>() : nullptr;
    const float pixelsPerUnit = scaler ? scaler->ComputeScale(w, h) : 1.f;
    if (pixelsPerUnit <= 0) return;
    const engine::Vec2 lowBand{left / pixelsPerUnit, bottom / pixelsPerUnit};
    const engine::Vec2 highBand{right / pixelsPerUnit, top / pixelsPerUnit};
    engine::Transform& t = transform();
    t.SetOffsetMin(lowBand);
    t.SetOffsetMax({-highBand.x, -highBand.y});
    // Children stretched over the element and reaching past it (a screen's background, a
    // dimmer) still cover the whole screen: they reach past it by the bands too.
    for (engine::Transform* child : t.children()) {
        if (child->anchorMin() != engine::Vec2{0, 0} || child->anchorMax() != engine::Vec2{1, 1}) continue;
        // A child that merely fills the element has a height delta of 0 and is inset with it.
        if (child->sizeDelta().x < 0 || child->sizeDelta().y <= 0) continue;
        child->SetOffsetMin(child->offsetMin() - lowBand);
        // With a top band of 40, an upper offset of 50 becomes 90, which cancels the inset of a
        // stretched element.
        child->SetOffsetMax(child->offsetMax() + highBand);
    }
}
