#pragma once
// How a quad samples its picture on SDL's OpenGL renderer. Where it shows a level's texels
// one for one at whole output pixels (a label rasterised at the size it shows, a picture at
// its level's size), nearest sampling gives the pixels linear filtering gives, for about a
// third less per pixel on llvmpipe; along such an axis its texture coordinates stay on texel
// centres, so a nine-slice's edge stretched the other way lines up with its corner. Elsewhere
// they keep half a texel inside the picture, against bleeding.

#include "engine/core/Math.h"

#include <SDL.h>

namespace engine {

/// Output pixels by which a quad's corners may miss whole pixels, and its size its texels,
/// and still be drawn texel for pixel with nearest sampling: linear filtering would mix in
/// under 1/1000 of a neighbour, less than the 1/255 a channel can show.
constexpr float EXACT_TEXEL_PX = 1e-3f;

/// Along which axes a quad shows its level's texels one to one.
struct TexelAxes {
    bool x = false, y = false;
};

/// For an axis-aligned quad with output corners `out` (lower-left, upper-left, upper-right,
/// lower-right, SDL's y growing downwards) showing `uv` of a `pw` × `ph` level: the axes along
/// which it maps texels one to one onto output pixels at whole-pixel offsets. None for a
/// turned quad.
TexelAxes TexelForPixel(const SDL_FPoint out[4], Rect uv, int pw, int ph);

/// The inset, as a fraction of a `size`-texel side, that keeps texture coordinates inside a
/// picture: half a texel, or none along an axis drawn texel for pixel (`exact`).
inline float TexelInset(int size, bool exact) { return size > 0 && !exact ? 0.5f / float(size) : 0.f; }

} // namespace engine
