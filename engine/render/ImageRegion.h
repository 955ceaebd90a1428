#pragma once
// What the renderer works out once from a picture's pixels (RGBA32) to fill fewer and
// cheaper pixels: a half-size copy for pictures shown at half their size or less, whether
// a region is one colour (drawn untextured), and the outline around its visible pixels
// (drawn in place of the whole rectangle).

#include "engine/render/Sprite.h"

#include <SDL.h>

#include <array>
#include <optional>

namespace engine {

/// Whether every pixel is fully opaque (false for an image whose pixels cannot be read).
bool IsOpaque(const SDL_Surface& image);

/// A copy at half the width and height (odd sizes round up), each pixel the average of the
/// 2 × 2 it covers, colours weighted by their alpha so transparent pixels add no fringe.
/// nullptr when SDL cannot make the image.
ImagePtr HalveImage(const SDL_Surface& image);

/// The colour of every texel that bilinear sampling of `texels` reaches (the rectangle and
/// one texel around it, inside the image), when they are all the same; none otherwise.
std::optional<SDL_Color> UniformColor(const SDL_Surface& image, const SDL_Rect& texels);

/// The eight-sided outline around every texel of `texels` that is not fully transparent,
/// and every texel bilinear sampling blends it with: its edges lie on x, y, x + y and x − y
/// bounds. Corners are fractions of the rectangle (0,0 top-left, 1,1 bottom-right), in turn
/// around it; none when no texel is visible.
struct Outline {
    std::array<SDL_FPoint, 8> corners;
    /// Its area over the rectangle's (0..1).
    float share = 1;
};
std::optional<Outline> VisibleOutline(const SDL_Surface& image, const SDL_Rect& texels);

} // namespace engine
