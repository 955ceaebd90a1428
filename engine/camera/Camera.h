#pragma once
// A camera on a scene object, looking along +z from its object's world position (turned
// with its rotation about the depth axis). Orthographic by default: orthographicSize is half
// the view height in world units, so the default 9.6 shows 19.2 m over the screen's height.
//
// Screen points are pixels of the game's framebuffer with the origin at the bottom-left
// (engine/core/Screen.h); their z is the distance from the camera along its view axis.
// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    /// The first active and enabled camera (in the order they were enabled) whose object is
    /// tagged "MainCamera", in the current engine; null when there is none.
    static Camera* main();

    bool orthographic = true;
    /// Half the view height, world units (orthographic).
    float orthographicSize = 9.6f;
    /// Vertical field of view, degrees (perspective).
    float fieldOfView = 60;
    /// Distances from the camera, world units: only what lies between them is drawn.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Draw order among cameras: lower first.
    float depth = 0;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    /// The framebuffer size in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// z of the result: distance from the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    /// World size of the view at `distance` from the camera (independent of it when
    /// orthographic).
    Vec2 ViewSizeAt(float distance) const;
    /// The part of the world in view, as an axis-aligned rectangle at `distance` (for a
    /// turned camera, the box around the turned view).
    Rect ViewRect(float distance = 0) const;
    /// Screen pixels per world unit at `distance` (100 at the defaults: 1920 px over 19.2 m).
    float PixelsPerUnit(float distance = 0) const;
    /// World (x, y) → screen pixel (x, y) for points at `distance` (orthographic: any depth);
    /// z passes through as the distance from the camera.
    Affine2 WorldToScreenMatrix(float distance = 0) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    bool listed_ = false;
};

} // namespace engine
