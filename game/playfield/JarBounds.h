#pragma once
// The inside of the jar as the physics sees it: the inner faces of the container's walls
// ("WallLeft", "WallRight") and floor ("Floor"), and the rim (the top of the container's
// rectangle). World units. A face whose collider is missing falls back to the rectangle.

namespace engine {
class Transform;
}

struct JarBounds {
    float left = 0, right = 0, floor = 0, rim = 0;

    static JarBounds Of(const engine::Transform& container);
    /// x moved inside the walls for a circle of `radius` (world units); the middle when
    /// the jar is narrower than the circle.
    float ClampX(float x, float radius) const;
};
