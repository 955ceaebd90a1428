/*
 * Tells for each axis whether a quad shows its texels one to one, by comparing its size and offset
 * in output pixels with those of uv in texels.
 */
#include "engine/render/QuadSampling.h"

#include <cmath>

namespace engine {

TexelAxes TexelForPixel(const SDL_FPoint out[4], Rect uv, int pw, int ph) {
    const SDL_FPoint bl = out[0], tl = out[1], tr = out[2], br = out[3];
    auto same = [](float a, float b) { return std::fabs(a - b) <= EXACT_TEXEL_PX; };
    auto whole = [&](float v) { return same(v, std::round(v)); };
    // A turned or skewed quad has no axis to match, so both answers stay false.
    if (!same(tl.y, tr.y) || !same(bl.y, br.y) || !same(tl.x, bl.x) || !same(tr.x, br.x)) return {};
    const float u0 = uv.x * float(pw), v0 = uv.y * float(ph);
    return {same(tr.x - tl.x, uv.width * float(pw)) && whole(tl.x) && whole(u0),
            same(bl.y - tl.y, uv.height * float(ph)) && whole(tl.y) && whole(v0)};
}

} // namespace engine
