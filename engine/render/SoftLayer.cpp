/*
 * Sends a run of soft draws through a half-size texture and back onto the target. Draw narrows the
 * index range, CollectRun gathers the draws' bounds and vertex span, SoftRects turns the bounds
 * into separate even rectangles, KeepPicture provides the texture, and DrawHalfSize fills it
 * before Draw scales it up. The order matters: both refusals in Draw come before the render target
 * changes, so the caller can still draw the run directly. The member vectors are scratch space
 * refilled for each run.
 */
#include "engine/render/SoftLayer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
/// Output pixels around a soft quad that its half-size texels and their filtering reach.
constexpr int SOFT_MARGIN_PX = 4;
/// Texels of the half-size picture kept around each rectangle, and around the picture.
constexpr int SOFT_BORDER_TEXELS = 1;
// Shifts the picture so the margin left of and above the output still has texels: output x = -4
// lands on texel -4 / 2 + 2 = 0.
constexpr int SOFT_OFFSET_TEXELS = SOFT_MARGIN_PX / 2;
/// Output pixels a run's quads must cover (overlaps counted) to go through the picture: a
/// switch to it and back costs llvmpipe about what filling this many textured pixels does.
constexpr double SOFT_MIN_RUN_PX = 16000;

// Even edges let Half divide exactly. Floor also rounds negatives outwards: -3 gives -4, where
// plain truncation would give -2.
int FloorEven(float v) { return 2 * int(std::floor(v / 2)); }
int CeilEven(float v) { return 2 * int(std::ceil(v / 2)); }

// Inclusive on purpose: rectangles that share only an edge or a corner count as touching, so after
// merging no two overlap and no output pixel is blended twice.
bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
} // namespace

int SoftStep(const SDL_Surface& image, const SDL_Rect& texels) {
    // Pixels that cannot be read directly count as the sharpest step, 255, while a region outside
    // the image gives 0.
    if (image.format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(&image)) return 255;
    SDL_Rect r;
    const SDL_Rect all{0, 0, image.w, image.h};
    if (!SDL_IntersectRect(&texels, &all, &r)) return 0;
    auto at = [&](int x, int y) {
        return static_cast<const Uint8*>(image.pixels) + size_t(y) * size_t(image.pitch) + 4 * size_t(x);
    };
    auto step = [](const Uint8* p, const Uint8* q) {
        int most = std::abs(int(p[3]) - int(q[3]));
        // Colours are weighted by alpha, so differences hidden by transparency do not count: red
        // 200 beside red 0, both at alpha 0, gives 0, but at alpha 255 it gives 200.
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(p[c]) * p[3] - int(q[c]) * q[3]) / 255);
        return most;
    };
    int most = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            // Looking only right and down visits each pair once. Texels beyond the region are not
            // compared, so a neighbouring picture in an atlas adds no edge.
            if (x + 1 < r.x + r.w) most = std::max(most, step(at(x, y), at(x + 1, y)));
            if (y + 1 < r.y + r.h) most = std::max(most, step(at(x, y), at(x, y + 1)));
        }
    return most;
}

std::vector<SDL_Rect> SoftRects(const std::vector<SDL_FRect>& draws, const SDL_Rect& clip) {
    std::vector<SDL_Rect> rects;
    const float cx0 = float(clip.x - SOFT_MARGIN_PX), cy0 = float(clip.y - SOFT_MARGIN_PX);
    const float cx1 = float(clip.x + clip.w + SOFT_MARGIN_PX), cy1 = float(clip.y + clip.h + SOFT_MARGIN_PX);
    for (const SDL_FRect& d : draws) {
        // With a wide clip, a draw at x = 10.5 of width 20 spans 6.5 to 34.5 with its margin, and
        // becomes 6 to 36.
        const int x0 = FloorEven(std::max(d.x - SOFT_MARGIN_PX, cx0));
        const int y0 = FloorEven(std::max(d.y - SOFT_MARGIN_PX, cy0));
        const int x1 = CeilEven(std::min(d.x + d.w + SOFT_MARGIN_PX, cx1));
        const int y1 = CeilEven(std::min(d.y + d.h + SOFT_MARGIN_PX, cy1));
        // A draw outside the widened clip has its edges crossed by the max and min above, and
        // drops out here.
        if (x1 <= x0 || y1 <= y0) continue;
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        bool merged = false;
        for (SDL_Rect& have : rects)
            if (Touch(have, r)) {
                have = Union(have, r);
                merged = true;
                break;
            }
        if (!merged) rects.push_back(r);
    }
    // A grown rectangle may now touch others.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (Touch(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + long(j));
                    merged = true;
                }
    }
    if (rects.size() > size_t(MAX_SOFT_RECTS)) {
        SDL_Rect all = rects[0];
        for (const SDL_Rect& r : rects) all = Union(all, r);
        rects.assign(1, all);
    }
    return rects;
}

// Reuses the texture while the size stays the same. A failure sets failed_, which Reset does not
// clear, so the warning is logged once and later calls return false straight away.
bool SoftLayer::KeepPicture(SDL_Renderer* renderer, int w, int h) {
    if (picture_ && w == w_ && h == h_) return true;
    picture_.Reset();
    if (failed_) return false;
    picture_ = Texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h));
    // The source factor is ONE because the colours already carry their alpha. Half-covered white
    // is held as 128 and adds 128 over black; ordinary alpha blending would multiply again and
    // give about 64.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (!picture_ || SDL_SetTextureBlendMode(picture_.get(), premultiplied) != 0) {
        Log::Warning(std::string("render: particles are drawn at full resolution (") + SDL_GetError() + ")");
        picture_.Reset();
        failed_ = true;
        return false;
    }
    SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeLinear);
    w_ = w, h_ = h;
    return true;
}

namespace {
/// An output rectangle's place in the half-size picture, SOFT_OFFSET_TEXELS in from its edge.
SDL_Rect Half(const SDL_Rect& q) {
    // Relies on the even coordinates from SoftRects: {-4, 6, 30, 20} becomes {0, 5, 15, 10}.
    return {q.x / 2 + SOFT_OFFSET_TEXELS, q.y / 2 + SOFT_OFFSET_TEXELS, q.w / 2, q.h / 2};
}
} // namespace

// True also covers runs with nothing to show, such as an empty index range or draws all outside
// the clip. The render target is put back, but the renderer's draw colour and blend mode stay as
// DrawHalfSize left them.
bool SoftLayer::Draw(SDL_Renderer* r, const RecordedFrame& f, const SDL_Rect* clip, size_t firstBatch, size_t endBatch,
                     int fromIndex, int toIndex, int& drawCalls) {
    if (firstBatch >= endBatch) return true;
    Run run{firstBatch, endBatch};
    // Takes the batches as ascending and contiguous in the index list, so the first start and the
    // last end bound the run.
    run.firstIndex = std::max(f.batches[firstBatch].firstIndex, fromIndex);
    run.endIndex = std::min(f.batches[endBatch - 1].firstIndex + f.batches[endBatch - 1].indexCount, toIndex);
    if (run.endIndex <= run.firstIndex) return true;
    CollectRun(f, run);
    // A few small quads cost less drawn directly than the picture's round trip.
    double area = 0;
    for (const SDL_FRect& b : bounds_) area += double(b.w) * double(b.h);
    if (area < SOFT_MIN_RUN_PX) return false;
    const SDL_Rect output{0, 0, f.outW, f.outH};
    const std::vector<SDL_Rect> rects = SoftRects(bounds_, clip ? *clip : output);
    if (rects.empty() || run.endVertex <= run.firstVertex) return true;
    const int offset = SOFT_OFFSET_TEXELS;
    // Rounding up covers odd sizes: for a width of 1921 the furthest right edge is 1926, or texel
    // 965, and the texture is 961 + 4 = 965 wide.
    if (!KeepPicture(r, (f.outW + 1) / 2 + 2 * offset, (f.outH + 1) / 2 + 2 * offset)) return false;

    SDL_Texture* target = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, picture_.get());
    DrawHalfSize(r, f, run, rects, drawCalls);
    // Their rectangles scaled up over the target.
    SDL_SetRenderTarget(r, target);
    // The rectangles reach past the clip by their margin, so the copies have to be cut to it.
    SDL_RenderSetClipRect(r, clip);
    for (const SDL_Rect& q : rects) {
        const SDL_Rect h = Half(q);
        SDL_RenderCopy(r, picture_.get(), &h, &q);
        ++drawCalls;
    }
    return true;
}

void SoftLayer::CollectRun(const RecordedFrame& f, Run& run) {
    // The run's draws: their bounds and the vertices they use.
    bounds_.clear();
    run.firstVertex = int(f.vertices.size());
    run.endVertex = 0;
    for (const RecordedFrame::Draw& d : f.draws) {
        // Needs draws sorted by firstIndex, since the loop stops at the first one past the run. A
        // draw belongs to the run by where it starts, so a run should begin on a draw's first
        // index.
        if (d.firstIndex < run.firstIndex) continue;
        if (d.firstIndex >= run.endIndex) break;
        bounds_.push_back({d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
        run.firstVertex = std::min(run.firstVertex, d.firstVertex);
        run.endVertex = std::max(run.endVertex, d.firstVertex + d.vertexCount);
    }
}

void SoftLayer::DrawHalfSize(SDL_Renderer* r, const RecordedFrame& f, const Run& run,
                             const std::vector<SDL_Rect>& rects, int& drawCalls) {
    SDL_RenderSetClipRect(r, nullptr);
    // Without blending, the transparent fill replaces old texels; blended at alpha 0 it would
    // leave the previous run's picture in place.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    for (const SDL_Rect& q : rects) {
        const SDL_Rect h = Half(q);
        // The extra texel is there for linear filtering, which reads just past the copied
        // rectangle's edge. All clearing comes before any drawing, as one border may reach into
        // another rectangle.
        const SDL_Rect cleared{h.x - SOFT_BORDER_TEXELS, h.y - SOFT_BORDER_TEXELS, h.w + 2 * SOFT_BORDER_TEXELS,
                               h.h + 2 * SOFT_BORDER_TEXELS};
        SDL_RenderFillRect(r, &cleared);
    }
    // The quads at half size, each draw only inside its rectangle.
    vertices_.assign(f.vertices.begin() + run.firstVertex, f.vertices.begin() + run.endVertex);
    for (SDL_Vertex& v : vertices_)
        v.position = {v.position.x * 0.5f + float(SOFT_OFFSET_TEXELS), v.position.y * 0.5f + float(SOFT_OFFSET_TEXELS)};
    // Seeded from the first rectangle, so `rects` must not be empty; Draw returns earlier in that
    // case.
    SDL_Rect inside = Half(rects[0]);
    for (const SDL_Rect& q : rects) {
        const SDL_Rect h = Half(q);
        SDL_UnionRect(&inside, &h, &inside);
    }
    SDL_RenderSetClipRect(r, &inside);
    for (size_t i = run.firstBatch; i < run.endBatch; ++i) {
        const RecordedFrame::Batch& b = f.batches[i];
        // The first and last batches may lie partly outside the run, so each is cut to it.
        const int first = std::max(b.firstIndex, run.firstIndex),
                  end = std::min(b.firstIndex + b.indexCount, run.endIndex);
        if (end <= first) continue;
        indices_.resize(size_t(end - first));
        for (int k = first; k < end; ++k) indices_[size_t(k - first)] = f.indices[size_t(k)] - run.firstVertex;
        if (b.texture) {
            SDL_SetTextureBlendMode(b.texture, b.blend);
            UseScaleMode(r, b);
        } else {
            // Geometry without a texture takes its blend mode from the renderer, not from a
            // texture.
            SDL_SetRenderDrawBlendMode(r, b.blend);
        }
        SDL_RenderGeometry(r, b.texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
        ++drawCalls;
    }
}

} // namespace engine
