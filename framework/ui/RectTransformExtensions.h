#pragma once
// A UI element's rectangle in world coordinates, and whether two elements overlap.
// Static and stateless; C++ has no extension methods, so the element is the first argument:
//
//   if (RectTransformExtensions::Overlaps(piece.transform(), bin.transform())) Drop(piece);
//
// Chosen where the library is silent: the world scale is the lossy one, so a rotated
// element gives the rectangle of its size unrotated about its world position.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace KWGameUtil {

class RectTransformExtensions {
public:
    /// The rectangle whose pivot point lies on the element's world position: its size delta
    /// times its world scale (the width and height when its anchors coincide).
    static engine::Rect WorldRect(const engine::Transform& rectTransform);
    /// Whether the world rectangles overlap; rectangles that only share an edge do not.
    static bool Overlaps(const engine::Transform& a, const engine::Transform& b);
    /// The same; with allowInverse, a rectangle of negative width or height counts as the
    /// same rectangle with a positive size (without it, as it is).
    static bool Overlaps(const engine::Transform& a, const engine::Transform& b, bool allowInverse);
};

} // namespace KWGameUtil
