/*
 * Turns a sprite and a local rectangle into textured quads. Both drawing functions take the
 * texture region from SpriteUv and pass rectangles to Quad, which maps their corners through the
 * affine transform. The sliced form cuts the rectangle into a 3 by 3 grid, and leaves a null or
 * borderless sprite to the simple form.
 */
#include "engine/render/SpriteDraw.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

Rect SpriteUv(const Sprite& s) {
    const SDL_Surface* img = s.image().get();
    if (!img || img->w <= 0 || img->h <= 0) return {0, 0, 1, 1};
    const Rect& r = s.rect();
    return {r.x / img->w, r.y / img->h, r.width / img->w, r.height / img->h};
}

namespace {

void Quad(Renderer& r, const ImagePtr& img, float x0, float y0, float x1, float y1, const Affine2& m, Rect uv,
          Color c) {
    // Skips empty or inverted cells, such as the column of a zero border or a centre squeezed to
    // nothing.
    if (x1 <= x0 || y1 <= y0) return;
    const Vec2 corners[4] = {m.Apply({x0, y0, 0}).xy(), m.Apply({x0, y1, 0}).xy(), m.Apply({x1, y1, 0}).xy(),
                             m.Apply({x1, y0, 0}).xy()};
    r.DrawQuad(img, corners, uv, c);
}

} // namespace

void DrawSpriteSimple(Renderer& r, const Sprite* sprite, Rect rect, const Affine2& m, Color color) {
    if (!sprite) {
        Quad(r, nullptr, rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax(), m, {0, 0, 1, 1}, color);
        return;
    }
    Quad(r, sprite->image(), rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax(), m, SpriteUv(*sprite), color);
}

void DrawSpriteSliced(Renderer& r, const Sprite* sprite, Rect rect, const Affine2& m, Color color,
                      float unitsPerPixel) {
    if (!sprite || sprite->border().IsZero()) {
        DrawSpriteSimple(r, sprite, rect, m, color);
        return;
    }
    const SpriteBorder& b = sprite->border();
    const Rect uv = SpriteUv(*sprite);
    const Vec2 px = sprite->size();
    // Local sizes of the borders, shrunk evenly when the rectangle is smaller than both.
    float l = b.left * unitsPerPixel, rr = b.right * unitsPerPixel;
    float bo = b.bottom * unitsPerPixel, t = b.top * unitsPerPixel;
    // Borders of 30 and 10 in a width of 20 give k = 0.5: they become 15 and 5, leaving the middle
    // column no width. Testing against 0 avoids dividing by zero when the width is negative.
    if (l + rr > rect.width && l + rr > 0) {
        const float k = rect.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bo + t > rect.height && bo + t > 0) {
        const float k = rect.height / (bo + t);
        bo *= k;
        t *= k;
    }
    const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - rr, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bo, rect.yMax() - t, rect.yMax()};
    // Texture coordinates: u left to right, v top to bottom (so y-up rows flip).
    const float us[4] = {uv.x, uv.x + uv.width * (b.left / px.x), uv.x + uv.width * (1 - b.right / px.x),
                         uv.x + uv.width};
    // For a whole image 100 pixels high, a bottom border of 20 and a top of 10 give 1, 0.8, 0.1,
    // 0; row iy starts at vs[iy + 1], its upper edge.
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height * (1 - b.bottom / px.y), uv.y + uv.height * (b.top / px.y),
                         uv.y};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
            Quad(r, sprite->image(), xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], m,
                 {us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]}, color);
}

} // namespace engine
