/*
 * Converts between world, viewport and screen points, and keeps the list from which the main
 * camera is picked. The world and viewport conversions rest on ViewSizeAt, which gives the visible
 * width and height at a distance; the screen conversions go through viewport points and the
 * framebuffer size. WorldToScreenMatrix packs the same mapping into one transform for a fixed
 * distance. OnEnable and OnDisable maintain the camera list, with listed_ guarding against double
 * entries.
 */
#include "engine/camera/Camera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
// Enabled cameras of every engine, in enable order; a camera leaves when disabled or deleted.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> list;
    return list;
}
} // namespace

Camera::Camera() = default;
// Covers a camera deleted while still listed, which would otherwise leave a dangling pointer in
// the shared list.
Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
    if (!listed_) EnabledCameras().push_back(this);
    listed_ = true;
}

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist() {
    if (!listed_) return;
    std::erase(EnabledCameras(), this);
    listed_ = false;
}

Camera* Camera::main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Camera* c : EnabledCameras()) {
        GameObject& o = c->gameObject();
        // The list spans all engines, so the scene's address is compared first to pass over
        // cameras of other engines.
        if (&o.scene() == &e->scene() && o.CompareTag("MainCamera") && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

int Camera::pixelWidth() const { return gameObject().scene().engine().screen().width; }
int Camera::pixelHeight() const { return gameObject().scene().engine().screen().height; }

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? float(pixelWidth()) / float(h) : 1.f;
}

Vec2 Camera::ViewSizeAt(float distance) const {
    // fabs keeps the size positive for points behind the camera. In perspective, 60 degrees at
    // distance 10 gives 10 * tan(30°), about 5.77, so the view is about 11.55 high.
    float halfH = orthographic ? orthographicSize : std::fabs(distance) * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {2 * halfH * aspect(), 2 * halfH};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const Vec2 size = ViewSizeAt(v.z);
    // Offsets from the view's centre in the camera's own axes: with a view 19.2 high, v.y = 1
    // gives 9.6 and v.y = 0.5 gives 0. They are then turned by the camera's rotation and moved to
    // its position.
    const float lx = (v.x - 0.5f) * size.x, ly = (v.y - 0.5f) * size.y;
    const float a = transform().rotation() * Mathf::Deg2Rad;
    const float cs = std::cos(a), sn = std::sin(a);
    const Vec3 p = transform().position();
    return {p.x + cs * lx - sn * ly, p.y + sn * lx + cs * ly, p.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    const Vec3 p = transform().position();
    const float dz = w.z - p.z;
    const float a = transform().rotation() * Mathf::Deg2Rad;
    const float cs = std::cos(a), sn = std::sin(a);
    const float dx = w.x - p.x, dy = w.y - p.y;
    // The inverse rotation, undoing the turn that ViewportToWorldPoint applies.
    const float lx = cs * dx + sn * dy, ly = -sn * dx + cs * dy;
    const Vec2 size = ViewSizeAt(dz);
    // A perspective view has no size at distance 0, and a zero-width framebuffer has no width at
    // any distance; the centre is returned instead of dividing by zero.
    if (size.x == 0 || size.y == 0) return {0.5f, 0.5f, dz};
    return {lx / size.x + 0.5f, ly / size.y + 0.5f, dz};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {s.x / float(std::max(1, pixelWidth())), s.y / float(std::max(1, pixelHeight())), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const { return {v.x * pixelWidth(), v.y * pixelHeight(), v.z}; }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Rect Camera::ViewRect(float distance) const {
    // Starts inverted so that the first corner sets both bounds. All four corners are needed
    // because a turn changes which ones are extreme: a view 10 wide and 20 high, turned 90
    // degrees, gives a box 20 wide and 10 high.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        const Vec3 w = ViewportToWorldPoint({corner.x, corner.y, distance});
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float Camera::PixelsPerUnit(float distance) const {
    const float h = ViewSizeAt(distance).y;
    // Height alone is enough, because ViewSizeAt derives the width from the pixel aspect and so
    // both axes share one scale.
    return h > 0 ? float(pixelHeight()) / h : 0.f;
}

Affine2 Camera::WorldToScreenMatrix(float distance) const {
    const float k = PixelsPerUnit(distance);
    const float a = transform().rotation() * Mathf::Deg2Rad;
    const float cs = std::cos(a), sn = std::sin(a);
    const Vec3 p = transform().position();
    // screen = k * R(-a) * (world - p) + centre of the screen
    Affine2 m;
    m.a = k * cs;
    m.b = -k * sn;
    m.c = k * sn;
    m.d = k * cs;
    // The offsets are chosen so that the camera's own position lands on the screen's centre: for p
    // = (3, 0), no turn and k = 100, tx is -300 plus half the width, and x = 3 maps to half the
    // width.
    m.tx = -(m.a * p.x + m.c * p.y) + pixelWidth() * 0.5f;
    m.ty = -(m.b * p.x + m.d * p.y) + pixelHeight() * 0.5f;
    m.zScale = 1;
    m.zOffset = -p.z;
    return m;
}

FACEFALL_COMPONENT(Camera) {
    type.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor);
}

} // namespace engine
