/*
 * Measures the jar from the container's rectangle first, then replaces left, right and floor one
 * by one with the inner face of each collider found in the world; the rim stays the rectangle's
 * top.
 */
#include "game/playfield/JarBounds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <optional>

using namespace engine;

namespace {
std::optional<Rect> ColliderBounds(const Transform& container, const char* name) {
    const Transform* t = container.Find(name);
    const Collider2D* c = t ? t->gameObject().GetComponent<Collider2D>() : nullptr;
    if (!c || !c->InWorld()) return std::nullopt;
    return c->bounds();
}
} // namespace

JarBounds JarBounds::Of(const Transform& container) {
    const auto corners = container.GetWorldCorners();
    JarBounds b{corners[0].x, corners[2].x, corners[0].y, corners[2].y};
    if (auto wall = ColliderBounds(container, "WallLeft")) b.left = wall->xMax();
    if (auto wall = ColliderBounds(container, "WallRight")) b.right = wall->xMin();
    if (auto floor = ColliderBounds(container, "Floor")) b.floor = floor->yMax();
    return b;
}

// Insets both walls by the radius: between -3 and 3, radius 1 moves x = 5 to 2. With radius 4 the
// limits cross (1 and -1), which std::clamp does not allow, so the middle, 0, is returned.
float JarBounds::ClampX(float x, float radius) const {
    const float lo = left + radius, hi = right - radius;
    if (lo > hi) return (left + right) / 2;
    return std::clamp(x, lo, hi);
}
