// Recording quads and triangles into the frame's batches: which level of a picture a quad is
// drawn from, how it samples it, whether its outline is filled, and its vertices.

#include "engine/render/QuadOutline.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
/// Output pixels up to which a quad is drawn from the finer copy of its picture that the
/// draw before it used, instead of the next smaller one: on llvmpipe a change of texture
/// costs about as much as filling this many textured pixels.
constexpr float SAME_LEVEL_MAX_PX = 4096;
/// Framebuffer pixels or texels a side of the tiles a large textured quad is cut into on
/// SDL's software renderer, whose triangle setup overflows on large textured triangles (a
/// full-screen picture crashes it).
constexpr float SOFTWARE_TILE_PX = 160;
/// Tiles a side at most.
constexpr int SOFTWARE_MAX_TILES = 64;

/// Tiles along a side of `destPx` framebuffer pixels showing `texels` on the software renderer.
int SoftwareTiles(float destPx, float texels) {
    return std::clamp(ToIntClamped(std::ceil(std::max(destPx, texels) / SOFTWARE_TILE_PX)), 1, SOFTWARE_MAX_TILES);
}

/// The texels of a `pw` × `ph` level that a quad showing `uv` reaches.
SDL_Rect TexelsReached(Rect uv, int pw, int ph) {
    const float u0 = std::min(uv.x, uv.x + uv.width) * float(pw);
    const float u1 = std::max(uv.x, uv.x + uv.width) * float(pw);
    const float v0 = std::min(uv.y, uv.y + uv.height) * float(ph);
    const float v1 = std::max(uv.y, uv.y + uv.height) * float(ph);
    const int x0 = std::clamp(ToIntClamped(std::floor(u0)), 0, pw);
    const int y0 = std::clamp(ToIntClamped(std::floor(v0)), 0, ph);
    const int x1 = std::clamp(ToIntClamped(std::ceil(u1)), x0, pw);
    const int y1 = std::clamp(ToIntClamped(std::ceil(v1)), y0, ph);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// `c` times a uniform region's colour `t`.
SDL_Color Tinted(SDL_Color c, SDL_Color t) {
    auto mul = [](Uint8 a, Uint8 b) { return Uint8((unsigned(a) * b + 127) / 255); };
    return {mul(c.r, t.r), mul(c.g, t.g), mul(c.b, t.b), mul(c.a, t.a)};
}
} // namespace

void Renderer::DrawQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color) {
    AddQuad(image, corners, uv, color, false);
}

void Renderer::DrawSoftQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color) {
    AddQuad(image, corners, uv, color, window_ && accelerated_);
}

void Renderer::AddQuad(const ImagePtr& image, const Vec2 corners[4], Rect uv, Color color, bool soft) {
    SDL_Color c = ToSdlColor(color);
    if (c.a == 0) return; // nothing would show
    const Vec2 dest{std::max(Vec2::Distance(corners[1], corners[2]), Vec2::Distance(corners[0], corners[3])),
                    std::max(Vec2::Distance(corners[1], corners[0]), Vec2::Distance(corners[2], corners[3]))};
    QuadLook look;
    look.soft = soft;
    if (image && !LookOf(image, corners, uv, dest, c, look)) return;
    RecordQuad(corners, uv, c, look, dest);
}

int Renderer::LevelToDraw(const ImagePtr& image, Rect uv, Vec2 dest, Vec2& tex) const {
    // The level drawn is the smallest that still has about a texel for every pixel shown.
    tex = {std::fabs(uv.width) * float(image->w), std::fabs(uv.height) * float(image->h)};
    int k = 0;
    while (k < PictureCache::MAX_LEVEL && tex.x >= HALF_SIZE_FROM * dest.x * scale_ &&
           tex.y >= HALF_SIZE_FROM * dest.y * scaleY_) {
        tex.x /= 2, tex.y /= 2;
        ++k;
    }
    // A small quad of the picture drawn just before at the next finer level (the pieces of
    // a nine-slice, a particle system's younger particles) keeps that level: the change
    // of texture would cost more than the extra texels.
    if (accelerated_ && image.get() == lastImage_ && k == lastLevel_ + 1 &&
        dest.x * scale_ * dest.y * scaleY_ <= SAME_LEVEL_MAX_PX) {
        tex.x *= 2, tex.y *= 2;
        --k;
    }
    return k;
}

bool Renderer::LookOf(const ImagePtr& image, const Vec2 corners[4], Rect uv, Vec2 dest, SDL_Color& c, QuadLook& look) {
    Vec2 tex;
    const int wanted = LevelToDraw(image, uv, dest, tex);
    PictureCache::Entry& entry = pictures_.EntryFor(image);
    const int k = pictures_.LevelFor(entry, image, wanted);
    if (k < 0) return false;
    lastImage_ = image.get();
    lastLevel_ = k;
    look.pw = PictureCache::SlotOf(entry, k).w;
    look.ph = PictureCache::SlotOf(entry, k).h;
    look.texels = TexelsReached(uv, look.pw, look.ph);
    const PictureCache::RegionFacts* facts = pictures_.FactsFor(entry, image, k, look.texels, look.soft);
    if (!facts || !facts->outline) return false; // no pixels, or every texel it reaches is transparent
    if (facts->uniform) {
        // One colour: drawn untextured, which a software rasteriser fills much faster.
        c = Tinted(c, *facts->uniform);
        return c.a != 0;
    }
    look.slot = pictures_.TextureOf(entry, image, k);
    if (!look.slot) return false;
    if (look.soft) {
        const float perPx = std::max(tex.x / std::max(dest.x * scale_, 1.f), tex.y / std::max(dest.y * scaleY_, 1.f));
        look.soft = float(facts->softStep) * perPx <= SOFT_MAX_STEP_PER_PX;
    }
    const float shownPx = dest.x * scale_ * dest.y * scaleY_ * (look.soft ? 0.25f : 1.f);
    if (accelerated_ && OutlinePays(*facts->outline, shownPx)) look.outline = &*facts->outline;
    if (nearestSampling_ && !look.soft) {
        const SDL_FPoint out[4] = {ToOutput(corners[0]), ToOutput(corners[1]), ToOutput(corners[2]),
                                   ToOutput(corners[3])};
        look.exact = TexelForPixel(out, uv, look.pw, look.ph);
        look.nearest = look.exact.x && look.exact.y;
    }
    return true;
}

void Renderer::RecordQuad(const Vec2 corners[4], Rect uv, SDL_Color c, const QuadLook& look, Vec2 dest) {
    const TextureSlot* slot = look.slot;
    const int nx = !accelerated_ && slot ? SoftwareTiles(dest.x, std::fabs(uv.width) * float(slot->w)) : 1;
    const int ny = !accelerated_ && slot ? SoftwareTiles(dest.y, std::fabs(uv.height) * float(slot->h)) : 1;
    const float hu = slot ? TexelInset(slot->w, look.exact.x) : 0.f;
    const float hv = slot ? TexelInset(slot->h, look.exact.y) : 0.f;
    const bool opaque = c.a == 255 && (!slot || slot->opaque);
    const bool first = frame_.indices.empty();
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const int firstVertex = int(frame_.vertices.size()), firstIndex = int(frame_.indices.size());
    Open(slot, blend, look.soft && slot, look.nearest);
    // corners: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right; uv.y grows downwards.
    auto point = [&](float s, float t) {
        const Vec2 top = Vec2::Lerp(corners[1], corners[2], s), bottom = Vec2::Lerp(corners[0], corners[3], s);
        return ToOutput(Vec2::Lerp(top, bottom, t));
    };
    auto texel = [&](float s, float t) {
        SDL_FPoint p{uv.x + s * uv.width, uv.y + t * uv.height};
        if (slot) {
            p.x = slot->place.x + std::clamp(p.x, hu, 1.f - hu) * slot->place.width;
            p.y = slot->place.y + std::clamp(p.y, hv, 1.f - hv) * slot->place.height;
        }
        return p;
    };
    auto vertex = [&](float s, float t) { frame_.vertices.push_back({point(s, t), c, texel(s, t)}); };
    if (first && opaque) {
        const SDL_FPoint outline[4] = {point(0, 1), point(0, 0), point(1, 0), point(1, 1)};
        frame_.covered = Covers(outline, {0, 0, frame_.outW, frame_.outH});
        // Bands the framebuffer leaves in the output show the picture that covers it, enlarged
        // about the middle to cover them too.
        if (!frame_.covered && Covers(outline, box_, BAND_COVER_SLACK_PX)) {
            RecordedFrame::Band& band = frame_.band;
            band.on = true;
            band.texture = slot ? slot->texture : nullptr;
            band.textureId = slot ? slot->id : 0;
            band.pictureId = slot ? slot->pictureId : 0;
            const float st[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}}; // corners' place along the quad
            for (int i = 0; i < 4; ++i) band.vertices[i] = {ToCover(corners[i]), c, texel(st[i][0], st[i][1])};
        }
    }
    if (look.outline) {
        // Only the visible part: a fan over the outline's corners.
        std::array<SDL_FPoint, 8> fan = OutlineFan(*look.outline, look.texels, uv, look.pw, look.ph);
        const int n = DistinctCorners(fan);
        const int base = int(frame_.vertices.size());
        for (int i = 0; i < n; ++i) vertex(fan[size_t(i)].x, fan[size_t(i)].y);
        for (int i = 1; i + 1 < n; ++i)
            for (int k : {0, i, i + 1}) frame_.indices.push_back(base + k);
    } else {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float s0 = float(i) / nx, s1 = float(i + 1) / nx, t0 = float(j) / ny, t1 = float(j + 1) / ny;
                const int base = int(frame_.vertices.size());
                vertex(s0, t1);
                vertex(s0, t0);
                vertex(s1, t0);
                vertex(s1, t1);
                for (int k : {0, 1, 2, 0, 2, 3}) frame_.indices.push_back(base + k);
            }
    }
    frame_.batches.back().indexCount = int(frame_.indices.size()) - frame_.batches.back().firstIndex;
    frame_.EndDraw(slot ? slot->pictureId : 0, blend, firstVertex, firstIndex);
}

void Renderer::DrawTriangles(const ImagePtr& image, const Vertex* v, int count, const int* idx, int indexCount) {
    if (count <= 0 || indexCount <= 0) return;
    const TextureSlot* slot = nullptr;
    if (image) {
        PictureCache::Entry& entry = pictures_.EntryFor(image);
        slot = pictures_.LevelFor(entry, image, 0) == 0 ? pictures_.TextureOf(entry, image, 0) : nullptr;
        if (!slot) return;
    }
    Open(slot, SDL_BLENDMODE_BLEND, false, false);
    const int base = int(frame_.vertices.size()), firstIndex = int(frame_.indices.size());
    for (int i = 0; i < count; ++i) {
        SDL_FPoint uv{v[i].uv.x, v[i].uv.y};
        if (slot && slot->shared) {
            // In an atlas page: kept inside the picture's texels, as its own texture's edge keeps them.
            const float hu = 0.5f / float(slot->w), hv = 0.5f / float(slot->h);
            uv = {slot->place.x + std::clamp(uv.x, hu, 1.f - hu) * slot->place.width,
                  slot->place.y + std::clamp(uv.y, hv, 1.f - hv) * slot->place.height};
        }
        frame_.vertices.push_back({ToOutput(v[i].position), ToSdlColor(v[i].color), uv});
    }
    for (int i = 0; i < indexCount; ++i)
        if (idx[i] >= 0 && idx[i] < count) frame_.indices.push_back(base + idx[i]);
    frame_.batches.back().indexCount = int(frame_.indices.size()) - frame_.batches.back().firstIndex;
    frame_.EndDraw(slot ? slot->pictureId : 0, SDL_BLENDMODE_BLEND, base, firstIndex);
}

void Renderer::Open(const TextureSlot* slot, SDL_BlendMode blend, bool soft, bool nearest) {
    SDL_Texture* texture = slot ? slot->texture : nullptr;
    const uint64_t id = slot ? slot->id : 0;
    if (!frame_.batches.empty()) {
        const RecordedFrame::Batch& last = frame_.batches.back();
        if (last.textureId == id && last.blend == blend && last.soft == soft && last.nearest == nearest) return;
    }
    frame_.batches.push_back({texture, id, blend, int(frame_.indices.size()), 0, soft, nearest});
}

SDL_FPoint Renderer::ToCover(Vec2 p) const {
    const float w = float(width_), h = float(height_), outW = float(frame_.outW), outH = float(frame_.outH);
    const float s = std::max(outW / w, outH / h);
    return {(outW - w * s) / 2 + p.x * s, (outH - h * s) / 2 + (h - p.y) * s};
}

bool Renderer::Covers(const SDL_FPoint* p, const SDL_Rect& area, float slack) {
    // Only the very first draw of a frame may replace the clear, and only when the whole
    // area lies inside its axis-aligned rectangle.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    for (int i = 0; i < 4; ++i) {
        const bool onX = p[i].x == x0 || p[i].x == x1, onY = p[i].y == y0 || p[i].y == y1;
        if (!onX || !onY) return false; // turned
    }
    return x0 <= float(area.x) + slack && y0 <= float(area.y) + slack && x1 >= float(area.x + area.w) - slack &&
           y1 >= float(area.y + area.h) - slack;
}

} // namespace engine
