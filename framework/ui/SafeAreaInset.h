#pragma once
// Insets its UI element once, when it is created, by the unsafe bands the platform reports
// around the safe area (a phone's notch, rounded corners and home bar: in a browser, the
// page's safe-area insets), on every screen but the notched 1125 × 2436 phone's two, which
// AutoSetAnchorPosForIphonex insets by its own fixed bands; nothing where the whole screen is
// safe (desktop windows, headless runs). It sits beside that component on the screens' roots,
// so the top bar and the panels keep clear of a real phone's notch as they do on that phone.
// The bands are screen pixels turned into canvas units by the canvas scaler of mCanvas (or of
// the nearest canvas above); as AutoSetAnchorPosForIphonex, it sets the element's offsets, so
// the element should stretch over its parent. Its children that stretch over it and reach
// past it (a screen's background) are made to reach past it by the bands as well, so they
// still cover the whole screen.
//
// Template fields: "mCanvas" (reference to the canvas, optional).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

class SafeAreaInset : public engine::Component {
public:
    engine::Ref<engine::Canvas> mCanvas;

    void Awake() override;
};
