/*
 * Registers the image's template fields, sizes it to its sprite and draws it, either sliced over
 * the whole rectangle or simple with an optional aspect fit.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteDraw.h"

namespace engine {

FACEFALL_COMPONENT(Image) {
    type.Field("sprite", &Image::sprite)
        .Field("color", static_cast<Color Image::*>(&Graphic::color))
        .Field("raycastTarget", static_cast<bool Image::*>(&Graphic::raycastTarget))
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // A side of 200 pixels at 50 pixels per unit becomes 400 canvas units.
    const Vec2 size = sprite->size() * (100.f / sprite->pixelsPerUnit());
    Transform& t = transform();
    // With equal anchors the size delta is the full size.
    t.SetAnchorMax(t.anchorMin());
    t.SetSizeDelta(size);
}

void Image::DrawGraphic(DrawContext& ctx, const Affine2& m, Color c) {
    Rect r = transform().rect();
    if (type == ImageType::Sliced && sprite) {
        DrawSpriteSliced(ctx.renderer, sprite.get(), r, m, c, 100.f / sprite->pixelsPerUnit());
        return;
    }
    // Zero sizes are kept out of the divisions below.
    if (preserveAspect && sprite && sprite->size().x > 0 && sprite->size().y > 0 && r.width > 0 && r.height > 0) {
        const float aspect = sprite->size().x / sprite->size().y;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            // A 2:1 sprite in a 300 × 100 rectangle gets width 200; pivot x 0.5 shifts it by half
            // the spare 100.
            r.x += (r.width - w) * transform().pivot().x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * transform().pivot().y;
            r.height = h;
        }
    }
    DrawSpriteSimple(ctx.renderer, sprite.get(), r, m, c);
}

} // namespace engine
