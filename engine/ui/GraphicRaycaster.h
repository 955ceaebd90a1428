#pragma once
// Lets the canvas on the same object receive pointer events: finds the graphics under a
// framebuffer point, topmost first (see RaycastAll).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Graphic;
class Canvas;

class GraphicRaycaster : public Component {
public:
    /// Graphics of this canvas under `screen` that take rays, topmost (last drawn) first.
    void Raycast(Vec2 screen, std::vector<Graphic*>& out) const;

private:
    /// Every graphic under the canvas, last drawn first, as the scene stood at its
    /// structureVersion() `listedAt_`; listed again once that changes, before any is touched.
    mutable std::vector<Graphic*> graphics_;
    mutable unsigned long long listedAt_ = 0;
    mutable bool listed_ = false;
};

/// Every raycast target under `screen` across canvases with a raycaster, topmost first:
/// overlay canvases by sorting order (highest first), then camera-mode canvases nearest
/// first; inside a canvas, later in hierarchy order first. Canvas groups that block no
/// rays hide their subtree.
std::vector<Graphic*> RaycastAll(Vec2 screen);

} // namespace engine
