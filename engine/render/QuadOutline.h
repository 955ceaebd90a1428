#pragma once
// Where a picture's eight-sided outline (ImageRegion.h) is filled in place of its quad's
// rectangle: on an accelerated renderer, where the transparent pixels it leaves out outweigh
// its extra triangles. llvmpipe pays for every triangle as well as every pixel: a disc's six
// triangles are slower than the quad's two up to about 100 px across, 5 to 15 % faster from
// 128 px on. SDL's software renderer keeps the rectangles, which it draws more exactly than
// turned triangles.

#include "engine/core/Math.h"
#include "engine/render/ImageRegion.h"

#include <SDL.h>

#include <array>

namespace engine {

/// A picture's outline is drawn in place of its rectangle when it covers at most this share
/// of it (the rest is transparent; a disc leaves out about 17 %).
constexpr float OUTLINE_MAX_SHARE = 0.92f;
/// ...and when the output pixels it leaves out are at least this many (a quarter of them for
/// a quad drawn at half resolution).
constexpr float OUTLINE_MIN_SAVED_PX = 1500;

/// Whether `outline` is worth filling in place of a rectangle of `shownPx` output pixels
/// (a quarter of its pixels for a quad drawn at half resolution).
inline bool OutlinePays(const Outline& outline, float shownPx) {
    return outline.share <= OUTLINE_MAX_SHARE && (1 - outline.share) * shownPx >= OUTLINE_MIN_SAVED_PX;
}

/// The outline's corners as fractions of a quad (0,0 its upper-left, 1,1 its lower-right) that
/// shows `uv` of a `pw` × `ph` level, the outline having been found in its `texels`.
std::array<SDL_FPoint, 8> OutlineFan(const Outline& outline, const SDL_Rect& texels, Rect uv, int pw, int ph);
/// Moves the corners of `fan` that differ from the one before them (where two edges meet they
/// are the same) to its front, in turn; how many there are.
int DistinctCorners(std::array<SDL_FPoint, 8>& fan);

} // namespace engine
