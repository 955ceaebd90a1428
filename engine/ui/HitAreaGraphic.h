#pragma once
// An invisible graphic: draws nothing but catches pointer rays over its rectangle, so an
// element without a visible graphic can receive pointer events.

#include "engine/ui/Graphic.h"

namespace engine {

class HitAreaGraphic : public Graphic {
protected:
    void DrawGraphic(DrawContext&, const Affine2&, Color) override {}

public:
    void DrawInCanvas(DrawContext&, Color) override {}
};

} // namespace engine
