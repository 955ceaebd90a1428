/*
 * Combines a graphic's own colour with inherited tint and group alpha before handing the drawing
 * to the subclass.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Awake() { transform().EnableRect(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

bool Graphic::HitLocal(Vec2 local) const { return transform().rect().Contains(local); }

void Graphic::DrawInCanvas(DrawContext& ctx, Color tint) {
    Color c = color * tint;
    c.a *= ctx.alpha;
    // Colour alpha 0.01 under group alpha 0.1 gives 0.001, so nothing is drawn.
    if (c.a <= 0.002f) return;
    DrawGraphic(ctx, ctx.worldToScreen * transform().localToWorld(), c);
}

} // namespace engine
