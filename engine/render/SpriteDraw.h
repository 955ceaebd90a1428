#pragma once
// Drawing a sprite into a rectangle of some local space with a full affine map to the
// framebuffer (position, rotation, non-uniform scale).

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Fills `rect` (local units) with the sprite, or with the plain colour when there is none.
void DrawSpriteSimple(Renderer& r, const Sprite* sprite, Rect rect, const Affine2& toScreen, Color color);
/// 9-slice: the corners keep their size (border pixels × unitsPerPixel local units), the
/// edges and centre stretch. Falls back to simple drawing for a sprite without border.
void DrawSpriteSliced(Renderer& r, const Sprite* sprite, Rect rect, const Affine2& toScreen, Color color,
                      float unitsPerPixel);
/// Normalised texture region of a sprite (origin top-left).
Rect SpriteUv(const Sprite& sprite);

} // namespace engine
