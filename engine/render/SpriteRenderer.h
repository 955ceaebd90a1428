#pragma once
// A sprite drawn in world space through the main camera: sprite size ÷ pixels per unit
// world units, placed by its pivot at the object's position, with the object's full
// transform and a tint colour. Sorted with the other world layers by depth, then
// sortingOrder; the render module draws it while it is active and enabled.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class SpriteRenderer : public Component, public IWorldDrawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    /// The sprite's rectangle in local units (pivot at the origin); empty without a sprite.
    Rect LocalBounds() const;

    bool WorldLayer(float& depth, int& order) override;
    void DrawAsLayer(DrawContext& ctx) override;
};

} // namespace engine
