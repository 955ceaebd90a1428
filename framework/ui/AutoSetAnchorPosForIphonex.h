#pragma once
// Insets its UI element once, when it is created, on the two screens of a notched
// 1125 × 2436 phone; nothing happens later, and nothing on any other screen size. With R the
// reference height of mCanvas's canvas scaler (canvas units):
//   1125 × 2436 (portrait): bands of R × 0.054187194 (132 / 2436 of R) off the top and
//     the bottom: lower-left offset (0, d), upper-right offset (0, −d);
//   2436 × 1125 (landscape): bands of d = R ÷ 1125 × 132 off the left and the right and
//     of R × 0.056 off the bottom: lower-left (d, R × 0.056), upper-right (−d, 0).
// The offsets are set, not added, so the element should stretch over its parent (anchors
// (0, 0) and (1, 1)), e.g. a screen's root.
// Chosen where the library is silent: without mCanvas (a screen template cannot name the
// window it will be shown on) the nearest canvas above the element serves; without a canvas
// scaler there, the element is left as it is and a warning says so.
//
// Template fields: "mCanvas" (reference to the canvas, optional).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

class AutoSetAnchorPosForIphonex : public engine::Component {
public:
    /// Each band of the portrait phone, in canvas units per unit of reference height.
    static constexpr float PORTRAIT_BAND_PER_REFERENCE_HEIGHT = 0.054187194f;
    /// The bottom band of the landscape phone, in canvas units per unit of reference height
    /// (its side bands are the notch's 132 pixels of its 1125, scaled to R).
    static constexpr float LANDSCAPE_BOTTOM_BAND_PER_REFERENCE_HEIGHT = 0.056f;

    engine::Ref<engine::Canvas> mCanvas;

    void Awake() override;
};
