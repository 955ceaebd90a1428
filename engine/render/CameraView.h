#pragma once
// How the main camera maps world space onto the framebuffer: an orthographic view centred
// on the camera, orthographic size = half the view height in world units.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

struct CameraView {
    Vec3 position{0, 0, -10};
    float orthographicSize = 9.6f;
    int screenWidth = 1080;
    int screenHeight = 1920;

    /// Framebuffer pixels per world unit.
    float PixelsPerUnit() const { return screenHeight / (2 * orthographicSize); }
    /// World → framebuffer pixels (origin bottom-left); depth passes through.
    Affine2 WorldToScreen() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Framebuffer pixels → world, at depth z.
    Vec3 ScreenToWorldPoint(Vec2 screen, float z) const;
};

/// The view of the scene's main camera (orthographic; its rotation is not applied), or a
/// default camera at (0, 0, -10) with orthographic size 9.6 when the scene has none or the
/// main camera is perspective. Uses the current engine's screen size.
CameraView MainCameraView();

} // namespace engine
