#pragma once
// The drop guide: a thin vertical line from the waiting piece down to where it would land,
// shown only while a piece waits (not once it is dropped, nor while the game is over).
//
// The landing is worked out the way the physics will find it for a straight fall: the
// highest place below the piece where a circle of its size first touches the floor or a
// piece already in the jar. The component sits beside the line's image on an object inside
// the container, ahead of the pieces so the line is drawn under them; the image's anchors
// sit on the container's pivot and its own pivot at its top centre.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>

namespace engine {
class Image;
}

/// The fall of the waiting piece's lowest point, in world units: from `top` (where it is) down
/// to `bottom` (where it will be once the piece lands), at `x`.
struct DropPath {
    float x = 0, top = 0, bottom = 0;
};

class DropGuide : public engine::Component {
public:
    /// The line; its rectangle follows the path every frame, and it is switched off without one.
    engine::Ref<engine::Image> mLine;
    /// Width of the line, container units.
    static constexpr float LINE_WIDTH = 6;

    /// Where the waiting piece would fall now; none unless a piece waits in a game not over.
    static std::optional<DropPath> Path();

    void LateUpdate() override;
};
