#pragma once
// A UI image: a sprite (or a plain colour without one) filling the element's rectangle,
// drawn whole (Simple) or 9-sliced by the sprite's border (Sliced).

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    /// Simple images: fit the sprite inside the rectangle keeping its aspect.
    bool preserveAspect = false;

    /// Sizes the rectangle to the sprite: pixels × 100 ÷ pixels per unit. Nothing without a sprite.
    void SetNativeSize();

protected:
    void DrawGraphic(DrawContext& ctx, const Affine2& toScreen, Color finalColor) override;
};

} // namespace engine
