/*
 * Feeds sprite components to the render module as draw layers. Awake requests the SpriteLayers
 * module, whose constructor adds a source that scans the scene and emits a layer for each sprite
 * that is set and not fully transparent. Depth and order are fixed at gathering, while transform,
 * bounds, flips and colour are read at drawing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/CameraView.h"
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

namespace {

struct SpriteLayers {
    explicit SpriteLayers(Engine& e) {
        e.GetModule<RenderModule>().AddLayerSource([&e](std::vector<DrawLayer>& out) {
            const Affine2 view = MainCameraView().WorldToScreen();
            for (SpriteRenderer* s : e.scene().FindObjectsOfType<SpriteRenderer>()) {
                if (!s->sprite || s->color.a <= 0) continue;
                // The component may be gone by the time the layer is drawn, so the callback holds
                // a Ref and checks it.
                Ref<SpriteRenderer> ref(s);
                DrawLayer layer;
                layer.depth = s->transform().position().z;
                layer.order = s->sortingOrder;
                layer.worldToScreen = view;
                layer.draw = [ref](DrawContext& ctx) {
                    SpriteRenderer* sr = ref.Get();
                    if (!sr) return;
                    Affine2 m = ctx.worldToScreen * sr->transform().localToWorld();
                    Rect r = sr->LocalBounds();
                    // The flip acts first, about the local origin where the pivot lies: bounds
                    // from -0.5 to 1.5 become -1.5 to 0.5.
                    if (sr->flipX || sr->flipY) {
                        Affine2 flip;
                        flip.a = sr->flipX ? -1.f : 1.f;
                        flip.d = sr->flipY ? -1.f : 1.f;
                        m = m * flip;
                    }
                    DrawSpriteSimple(ctx.renderer, sr->sprite.get(), r, m, sr->color);
                };
                out.push_back(std::move(layer));
            }
        });
    }
};

} // namespace

void SpriteRenderer::Awake() { gameObject().scene().engine().GetModule<SpriteLayers>(); }

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite) return {};
    const Vec2 size = sprite->worldSize();
    // 200 by 100 pixels at 100 per unit with pivot (0.5, 0) give {-1, 0, 2, 1}.
    return {-sprite->pivot().x * size.x, -sprite->pivot().y * size.y, size.x, size.y};
}

} // namespace engine
