/*
 * Places an eight-cornered outline on the quad that shows its picture: corners go from fractions
 * of the texel rectangle to level coordinates to fractions of the quad, and repeated ones are then
 * dropped.
 */
#include "engine/render/QuadOutline.h"

#include <algorithm>

namespace engine {

std::array<SDL_FPoint, 8> OutlineFan(const Outline& outline, const SDL_Rect& texels, Rect uv, int pw, int ph) {
    std::array<SDL_FPoint, 8> fan{};
    // Outline corners are fractions of the texel rectangle.
    for (size_t i = 0; i < 8; ++i) {
        const float u = (float(texels.x) + outline.corners[i].x * float(texels.w)) / float(pw);
        const float v = (float(texels.y) + outline.corners[i].y * float(texels.h)) / float(ph);
        // Corners outside the shown uv land on the quad's edge: with uv.x 0.1 and width 0.2, u 0.2
        // gives 0.5 and u 0.4 gives 1.
        fan[i] = {uv.width != 0 ? std::clamp((u - uv.x) / uv.width, 0.f, 1.f) : 0.f,
                  uv.height != 0 ? std::clamp((v - uv.y) / uv.height, 0.f, 1.f) : 0.f};
    }
    return fan;
}

int DistinctCorners(std::array<SDL_FPoint, 8>& fan) {
    const std::array<SDL_FPoint, 8> all = fan;
    int n = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const SDL_FPoint p = all[i];
        const SDL_FPoint q = all[(i + all.size() - 1) % all.size()];
        if (i > 0 && p.x == q.x && p.y == q.y) continue; // the corner where two edges meet
        if (i + 1 == all.size() && p.x == all[0].x && p.y == all[0].y) continue;
        fan[size_t(n++)] = p;
    }
    return n;
}

} // namespace engine
