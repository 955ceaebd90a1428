#include "engine/render/ImageRegion.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
const Uint8* Texel(const SDL_Surface& s, int x, int y) {
    return static_cast<const Uint8*>(s.pixels) + size_t(y) * size_t(s.pitch) + size_t(x) * 4;
}
bool Readable(const SDL_Surface& s) {
    return s.pixels && !SDL_MUSTLOCK(&s) && s.format->format == SDL_PIXELFORMAT_RGBA32 && s.w > 0 && s.h > 0;
}
/// `texels` grown by one texel each way and clipped to the image.
SDL_Rect Reach(const SDL_Surface& s, const SDL_Rect& r) {
    const int x0 = std::max(0, r.x - 1), y0 = std::max(0, r.y - 1);
    const int x1 = std::min(s.w, r.x + r.w + 1), y1 = std::min(s.h, r.y + r.h + 1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
} // namespace

bool IsOpaque(const SDL_Surface& s) {
    if (!Readable(s)) return false;
    for (int y = 0; y < s.h; ++y) {
        const Uint8* p = Texel(s, 0, y);
        for (int x = 0; x < s.w; ++x, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}

ImagePtr HalveImage(const SDL_Surface& s) {
    if (!Readable(s)) return nullptr;
    const int w = (s.w + 1) / 2, h = (s.h + 1) / 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        // The last row and column of an odd size stand in for their missing neighbours.
        const Uint8* top = Texel(s, 0, 2 * y);
        const Uint8* bottom = Texel(s, 0, std::min(s.h - 1, 2 * y + 1));
        Uint8* row = static_cast<Uint8*>(out->pixels) + size_t(y) * size_t(out->pitch);
        for (int x = 0; x < w; ++x) {
            const size_t left = size_t(2 * x) * 4, right = size_t(std::min(s.w - 1, 2 * x + 1)) * 4;
            const Uint8* p[4] = {top + left, top + right, bottom + left, bottom + right};
            const unsigned a = unsigned(p[0][3]) + p[1][3] + p[2][3] + p[3][3];
            Uint8* q = row + size_t(x) * 4;
            if (a == 0) {
                std::memset(q, 0, 4);
                continue;
            }
            if (a == 4 * 255) { // opaque: the alpha-weighted mean is the plain one, rounded alike
                for (int c = 0; c < 3; ++c) q[c] = Uint8((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2u) / 4);
                q[3] = 255;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const unsigned sum = p[0][c] * p[0][3] + p[1][c] * p[1][3] + p[2][c] * p[2][3] + p[3][c] * p[3][3];
                q[c] = Uint8((sum + a / 2) / a);
            }
            q[3] = Uint8((a + 2) / 4);
        }
    }
    return ImagePtr(out, SDL_FreeSurface);
}

std::optional<SDL_Color> UniformColor(const SDL_Surface& s, const SDL_Rect& texels) {
    if (!Readable(s)) return std::nullopt;
    const SDL_Rect r = Reach(s, texels);
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    Uint32 first;
    std::memcpy(&first, Texel(s, r.x, r.y), 4);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Uint8* p = Texel(s, r.x, y);
        for (int x = 0; x < r.w; ++x, p += 4) {
            Uint32 v;
            std::memcpy(&v, p, 4);
            if (v != first) return std::nullopt;
        }
    }
    const Uint8* p = Texel(s, r.x, r.y);
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

std::optional<Outline> VisibleOutline(const SDL_Surface& s, const SDL_Rect& texels) {
    if (!Readable(s) || texels.w <= 0 || texels.h <= 0) return std::nullopt;
    const SDL_Rect inside = Reach(s, texels);
    // Bounds of the visible texels' cells, in texel units from the rectangle's corner: along
    // x, y, x + y and x − y. A visible texel counts with its neighbours, which bilinear
    // sampling blends it into.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    float minS = 1e9f, maxS = -1e9f, minD = 1e9f, maxD = -1e9f;
    // Along a row every bound is reached by its first or its last visible texel, so only
    // those two are looked for, from each end.
    bool any = false;
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        const Uint8* p = Texel(s, 0, y);
        int first = inside.x, last = inside.x + inside.w - 1;
        while (first <= last && p[size_t(first) * 4 + 3] == 0) ++first;
        if (first > last) continue;
        while (p[size_t(last) * 4 + 3] == 0) --last;
        any = true;
        const float x0 = float(first - texels.x) - 1, x1 = float(last - texels.x) + 2;
        const float y0 = float(y - texels.y) - 1, y1 = float(y - texels.y) + 2;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1);
        minY = std::min(minY, y0), maxY = std::max(maxY, y1);
        minS = std::min(minS, x0 + y0), maxS = std::max(maxS, x1 + y1);
        minD = std::min(minD, x0 - y1), maxD = std::max(maxD, x1 - y0);
    }
    if (!any) return std::nullopt;
    const float w = float(texels.w), h = float(texels.h);
    minX = std::max(minX, 0.f), maxX = std::min(maxX, w);
    minY = std::max(minY, 0.f), maxY = std::min(maxY, h);
    // The diagonal bounds never cut inside the box's corners' reach beyond the box itself.
    minS = std::max(minS, minX + minY), maxS = std::min(maxS, maxX + maxY);
    minD = std::max(minD, minX - maxY), maxD = std::min(maxD, maxX - minY);
    // Clockwise from the top edge's left end (y grows downwards).
    const SDL_FPoint c[8] = {
        {minS - minY, minY}, {maxD + minY, minY}, // top: y = minY, x from x + y = minS to x − y = maxD
        {maxX, maxX - maxD}, {maxX, maxS - maxX}, // right: x = maxX
        {maxS - maxY, maxY}, {minD + maxY, maxY}, // bottom: y = maxY
        {minX, minX - minD}, {minX, minS - minX}, // left: x = minX
    };
    Outline out;
    float area2 = 0;
    for (int i = 0; i < 8; ++i) {
        const SDL_FPoint a = c[i], b = c[(i + 1) % 8];
        area2 += a.x * b.y - b.x * a.y;
        out.corners[size_t(i)] = {a.x / w, a.y / h};
    }
    out.share = std::clamp(std::abs(area2) / 2 / (w * h), 0.f, 1.f);
    return out;
}

} // namespace engine
