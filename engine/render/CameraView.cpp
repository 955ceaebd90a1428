/*
 * Converts between world units and framebuffer pixels with one uniform scale and an offset that
 * puts the camera at the screen's centre. MainCameraView fills in the values the conversions read.
 */
#include "engine/render/CameraView.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace engine {

Affine2 CameraView::WorldToScreen() const {
    const float k = PixelsPerUnit();
    Affine2 m;
    m.a = k;
    m.d = k;
    // At height 1920 and size 9.6, k is 100. With width 1080 and the camera at x = 2, tx is 540 -
    // 200 = 340, so world x = 2 lands on 540, the middle.
    m.tx = screenWidth * 0.5f - position.x * k;
    m.ty = screenHeight * 0.5f - position.y * k;
    return m;
}

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
    const Vec3 s = WorldToScreen().Apply(world);
    return {s.x, s.y, world.z - position.z};
}

Vec3 CameraView::ScreenToWorldPoint(Vec2 screen, float z) const {
    const float k = PixelsPerUnit();
    return {(screen.x - screenWidth * 0.5f) / k + position.x, (screen.y - screenHeight * 0.5f) / k + position.y, z};
}

CameraView MainCameraView() {
    CameraView v;
    v.screenWidth = Screen::Width();
    v.screenHeight = Screen::Height();
    if (Camera* cam = Camera::main(); cam && cam->orthographic) {
        v.position = cam->transform().position();
        // A size of zero or less would break the division in PixelsPerUnit, so the default
        // replaces it.
        v.orthographicSize = cam->orthographicSize > 0 ? cam->orthographicSize : 9.6f;
    }
    return v;
}

} // namespace engine
