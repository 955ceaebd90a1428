/*
 * Compares the screen's pixel size with the notched phone's in both orientations, then turns the
 * canvas scaler's reference height into band sizes and writes them as the element's offsets.
 */
#include "framework/ui/AutoSetAnchorPosForIphonex.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceScreen.h"
#include "engine/ui/CanvasScaler.h"

FACEFALL_COMPONENT(AutoSetAnchorPosForIphonex) { type.Field("mCanvas", &AutoSetAnchorPosForIphonex::mCanvas); }

void AutoSetAnchorPosForIphonex::Awake() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const bool portrait = w == engine::NOTCHED_PHONE_WIDTH && h == engine::NOTCHED_PHONE_HEIGHT;
    const bool landscape = h == engine::NOTCHED_PHONE_WIDTH && w == engine::NOTCHED_PHONE_HEIGHT;
    // Leaves before the canvas search, so other screens never log the missing scaler warning.
    if (!portrait && !landscape) return;
    engine::Canvas* canvas = mCanvas ? mCanvas.Get() : gameObject().GetComponentInParent<engine::Canvas>();
    const engine::CanvasScaler* scaler = canvas ? canvas->gameObject().GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) {
        engine::Log::Warning("AutoSetAnchorPosForIphonex: no canvas scaler to take the reference height from; " +
                                 gameObject().Name() + " is not inset",
                             this);
        return;
    }
    const float r = scaler->referenceResolution.y;
    engine::Transform& t = transform();
    if (portrait) {
        // With a reference height of 1920, d is about 104.04 units.
        const float d = r * PORTRAIT_BAND_PER_REFERENCE_HEIGHT;
        t.SetOffsetMin({0, d});
        t.SetOffsetMax({0, -d});
    } else {
        // With a reference height of 1920, the side bands are 1920 / 1125 × 132 = 225.28 units and
        // the bottom band is 107.52. The upper-right offset is negative because it moves that
        // corner inwards.
        const float d = r / float(engine::NOTCHED_PHONE_WIDTH) * engine::NOTCHED_PHONE_TOP_BAND_PIXELS;
        t.SetOffsetMin({d, r * LANDSCAPE_BOTTOM_BAND_PER_REFERENCE_HEIGHT});
        t.SetOffsetMax({-d, 0});
    }
}
