#pragma once
// Keeps a screen's whole design frame on screen. The windows' scalers fit the design width,
// so a screen wider than the design's 9:16 (a 3:4 tablet) would lose the bottom of the frame:
// there this component shrinks its element uniformly until the design height fits, and
// widens it so that stretched children (backgrounds, hit areas) still cover the screen.
// On the design shape and taller ones the element simply fills its parent, stretched, and
// keeps offsets set on it (AutoSetAnchorPosForIphonex's inset on a notched phone).
//
// Put it on a screen's root; it takes over that element's anchors, size and scale.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DesignFrameFit : public engine::Component {
public:
    /// The frame that must stay visible, in canvas units.
    engine::Vec2 mDesignSize{1080, 1920};

    void Awake() override;
    /// Follows a change of the parent's size (a new framebuffer shape).
    void LateUpdate() override;

private:
    void Fit();
    engine::Vec2 fittedParentSize_{-1, -1};
};
