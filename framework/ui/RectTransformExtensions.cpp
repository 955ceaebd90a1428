/*
 * Builds rectangles from position, size, scale and pivot, and tests two of them for overlap.
 * Rotation is not taken into account.
 */
#include "framework/ui/RectTransformExtensions.h"

namespace KWGameUtil {
namespace {

// Describes the same area with positive sizes: x 10 with width -4 becomes x 6 with width 4.
engine::Rect WithPositiveSize(engine::Rect r) {
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

} // namespace

// At position x 100 with size 50, scale 2 and pivot 0.5, the width is 100 and the left edge 50. A
// negative scale gives a negative size, which allowInverse normalizes.
engine::Rect RectTransformExtensions::WorldRect(const engine::Transform& rectTransform) {
    const engine::Vec3 scale = rectTransform.lossyScale();
    const float w = rectTransform.sizeDelta().x * scale.x;
    const float h = rectTransform.sizeDelta().y * scale.y;
    const engine::Vec3 p = rectTransform.position();
    const engine::Vec2 pivot = rectTransform.pivot();
    return {p.x - w * pivot.x, p.y - h * pivot.y, w, h};
}

bool RectTransformExtensions::Overlaps(const engine::Transform& a, const engine::Transform& b) {
    return Overlaps(a, b, false);
}

bool RectTransformExtensions::Overlaps(const engine::Transform& a, const engine::Transform& b, bool allowInverse) {
    engine::Rect ra = WorldRect(a), rb = WorldRect(b);
    if (allowInverse) {
        ra = WithPositiveSize(ra);
        rb = WithPositiveSize(rb);
    }
    return ra.Overlaps(rb);
}

} // namespace KWGameUtil
