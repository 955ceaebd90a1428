/*
 * Connects a sprite component to the render module: enabling registers it as a world drawable,
 * WorldLayer reports whether and where it sorts, and DrawAsLayer draws it.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteDraw.h"

namespace engine {

FACEFALL_COMPONENT(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::OnEnable() {
    gameObject().scene().engine().GetModule<RenderModule>().AddWorldDrawable(*this, *this);
}

void SpriteRenderer::OnDisable() { gameObject().scene().engine().GetModule<RenderModule>().RemoveWorldDrawable(*this); }

// Returning false, for no sprite or a fully transparent tint, leaves `depth` and `order`
// untouched.
bool SpriteRenderer::WorldLayer(float& depth, int& order) {
    if (!sprite || color.a <= 0) return false;
    depth = transform().position().z;
    order = sortingOrder;
    return true;
}

void SpriteRenderer::DrawAsLayer(DrawContext& ctx) {
    Affine2 m = ctx.worldToScreen * transform().localToWorld();
    if (flipX || flipY) {
        Affine2 flip;
        flip.a = flipX ? -1.f : 1.f;
        flip.d = flipY ? -1.f : 1.f;
        // On the right, the flip applies first, in local space, so it mirrors about the pivot: x
        // from -1 to 3 becomes -3 to 1.
        m = m * flip;
    }
    DrawSpriteSimple(ctx.renderer, sprite.get(), LocalBounds(), m, color);
}

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite) return {};
    const Vec2 size = sprite->worldSize();
    // Width 4 with pivot x 0.25 starts at -1 and ends at 3. Flips are not included.
    return {-sprite->pivot().x * size.x, -sprite->pivot().y * size.y, size.x, size.y};
}

} // namespace engine
