/*
 * Keeps a frame as flat arrays of vertices and indices, and works out from two such frames what
 * must be redrawn. EndDraw closes a draw over what was appended since its start and stores its
 * bounds; SamePrefix and FindDamage later compare those draws down to the vertex bytes. The bounds
 * of changed draws go through DamageCollector, which turns them into a few rectangles or a full
 * redraw. Batches are a second view of the same index array, which JoinSmallNearestBatches merges
 * without moving an index.
 */
#include "engine/render/RecordedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Leaves box, output size and clear colour alone, so whoever starts the next frame has to set them
// again.
void RecordedFrame::Clear() {
    batches.clear();
    draws.clear();
    vertices.clear();
    indices.clear();
    covered = false;
    band = {};
}

// The upper and lower bands take the full width and the side bands just the box's height, so none
// overlap. An output of 1000 x 600 with the box {100, 0, 800, 600} gives two: 100 x 600 at x 0 and
// at x 900.
int RecordedFrame::Bands(SDL_Rect out[4]) const {
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) out[n++] = {x, y, w, h};
    };
    add(0, 0, outW, box.y);
    add(0, box.y + box.h, outW, outH - box.y - box.h);
    add(0, box.y, box.x, box.h);
    add(box.x + box.w, box.y, outW - box.x - box.w, box.h);
    return n;
}

namespace {
/// Output pixels the triangles of `batch` cover.
double BatchPixels(const RecordedFrame& f, const RecordedFrame::Batch& b) {
    double area = 0;
    for (int k = 0; k + 2 < b.indexCount; k += 3) {
        const int* t = f.indices.data() + b.firstIndex + k;
        const SDL_FPoint p = f.vertices[size_t(t[0])].position, q = f.vertices[size_t(t[1])].position,
                         r = f.vertices[size_t(t[2])].position;
        // Half the cross product of two edges, made positive because triangles may wind either
        // way. A 100 x 50 quad gives 2500 twice, so 5000; triangles that overlap count twice.
        area += std::fabs(double(q.x - p.x) * (r.y - p.y) - double(r.x - p.x) * (q.y - p.y)) / 2;
    }
    return area;
}

// The sampling must differ, so a neighbour that fits a nearest batch is a filtered one.
bool Joinable(const RecordedFrame::Batch& a, const RecordedFrame::Batch& b) {
    return a.textureId == b.textureId && a.blend == b.blend && a.soft == b.soft && a.nearest != b.nearest;
}
} // namespace

void JoinSmallNearestBatches(RecordedFrame& f) {
    std::vector<RecordedFrame::Batch>& batches = f.batches;
    for (size_t i = 0; i < batches.size(); ++i) {
        RecordedFrame::Batch& b = batches[i];
        if (!b.nearest || BatchPixels(f, b) >= NEAREST_MIN_PX) continue;
        // Both neighbours are judged while b is still marked nearest; once the flag is cleared,
        // Joinable would turn down the filtered ones.
        const bool before = i > 0 && Joinable(batches[i - 1], b);
        const bool after = i + 1 < batches.size() && Joinable(b, batches[i + 1]);
        if (!before && !after) continue;
        b.nearest = false;
        // Adding the counts is enough because neighbouring batches hold neighbouring runs of
        // indices. The batch after goes first: erasing it leaves b's reference and index i valid
        // for the join with the one before.
        if (after) {
            b.indexCount += batches[i + 1].indexCount;
            batches.erase(batches.begin() + long(i) + 1);
        }
        if (before) {
            batches[i - 1].indexCount += b.indexCount;
            batches.erase(batches.begin() + long(i));
            // The next batch has moved into slot i, so step back to look at it too. This cannot
            // wrap, as before implies i > 0.
            --i;
        }
    }
}

void UseScaleMode(SDL_Renderer* renderer, const RecordedFrame::Batch& batch) {
    if (!batch.texture) return;
    const SDL_ScaleMode wanted = batch.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode mode = wanted;
    // A failed query leaves the texture as it is, and a mode that is already right avoids a
    // needless flush.
    if (SDL_GetTextureScaleMode(batch.texture, &mode) != 0 || mode == wanted) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(batch.texture, wanted);
    if (SDL_GL_BindTexture(batch.texture, nullptr, nullptr) == 0) SDL_GL_UnbindTexture(batch.texture);
}

void RecordedFrame::EndDraw(uint64_t textureId, SDL_BlendMode blend, int firstVertex, int firstIndex) {
    const int vertexCount = int(vertices.size()) - firstVertex;
    // A call that added no vertices leaves no draw, so the bounds below have a first vertex to
    // start from.
    if (vertexCount <= 0) return;
    Draw d{textureId, blend, firstVertex, vertexCount, firstIndex, int(indices.size()) - firstIndex, 0, 0, 0, 0};
    // Starting from a real vertex instead of zero keeps the bounds from stretching to the output's
    // corner.
    d.x0 = d.x1 = vertices[size_t(firstVertex)].position.x;
    d.y0 = d.y1 = vertices[size_t(firstVertex)].position.y;
    for (size_t i = size_t(firstVertex) + 1; i < vertices.size(); ++i) {
        const SDL_FPoint p = vertices[i].position;
        d.x0 = std::min(d.x0, p.x), d.x1 = std::max(d.x1, p.x);
        d.y0 = std::min(d.y0, p.y), d.y1 = std::max(d.y1, p.y);
    }
    draws.push_back(d);
}

namespace {

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SameDraw(const RecordedFrame& fa, const RecordedFrame::Draw& a, const RecordedFrame& fb,
              const RecordedFrame::Draw& b) {
    // The counts must match before the vertex bytes and indices are compared, or the reads could
    // run past the shorter draw.
    if (a.textureId != b.textureId || a.blend != b.blend || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount)
        return false;
    if (std::memcmp(&fa.vertices[size_t(a.firstVertex)], &fb.vertices[size_t(b.firstVertex)],
                    size_t(a.vertexCount) * sizeof(SDL_Vertex)) != 0)
        return false;
    // Indices count from the start of the frame's vertices, so they are compared relative to each
    // draw's first: 12 in a draw starting at 10 equals 42 in one starting at 40. A draw therefore
    // still matches after others were put in before it.
    for (int k = 0; k < a.indexCount; ++k)
        if (fa.indices[size_t(a.firstIndex) + size_t(k)] - a.firstVertex !=
            fb.indices[size_t(b.firstIndex) + size_t(k)] - b.firstVertex)
            return false;
    return true;
}

long long Area(const SDL_Rect& r) { return (long long)r.w * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

/// Rectangles that overlap or touch become one, until none do.
void MergeTouching(std::vector<SDL_Rect>& rects) {
    // A union can reach rectangles already passed over, so the search starts again after a merge.
    // It ends because a merge leaves one rectangle fewer.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const SDL_Rect& a = rects[i];
                const SDL_Rect& b = rects[j];
                // With <=, shared edges count as touching: {0, 0, 10, 10} and {10, 0, 5, 5} become
                // {0, 0, 15, 10}.
                if (a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h) {
                    rects[i] = Union(a, b);
                    rects.erase(rects.begin() + long(j));
                    merged = true;
                }
            }
    }
}

// Gathers the bounds of changed draws into at most MAX_DAMAGE_RECTS rectangles. Finish moves them
// out, so a collector serves one comparison.
class DamageCollector {
public:
    DamageCollector(int outW, int outH) : outW_(outW), outH_(outH) {}
    void Add(const RecordedFrame::Draw& d) {
        // Rounds outwards before the margin is added, so partly covered pixels are included: x
        // from 10.4 to 20.2 becomes 7 to 24.
        const int x0 = std::max(0, int(std::floor(d.x0)) - DAMAGE_MARGIN_PX);
        const int y0 = std::max(0, int(std::floor(d.y0)) - DAMAGE_MARGIN_PX);
        const int x1 = std::min(outW_, int(std::ceil(d.x1)) + DAMAGE_MARGIN_PX);
        const int y1 = std::min(outH_, int(std::ceil(d.y1)) + DAMAGE_MARGIN_PX);
        if (x1 <= x0 || y1 <= y0) return; // outside the output
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        for (SDL_Rect& have : rects_) {
            if (SDL_HasIntersection(&have, &r)) {
                // The grown rectangle may now overlap another one; Finish merges those.
                have = Union(have, r);
                return;
            }
        }
        if (int(rects_.size()) < MAX_DAMAGE_RECTS) {
            rects_.push_back(r);
            return;
        }
        // Full: grow the rectangle that grows least.
        auto growth = [&](const SDL_Rect& have) { return Area(Union(have, r)) - Area(have); };
        SDL_Rect& best = *std::min_element(rects_.begin(), rects_.end(),
                                           [&](const SDL_Rect& a, const SDL_Rect& b) { return growth(a) < growth(b); });
        best = Union(best, r);
    }
    FrameDamage Finish() {
        FrameDamage out;
        // Merging comes first so that the areas added up below share no pixels and none is counted
        // twice.
        MergeTouching(rects_);
        long long area = 0;
        for (const SDL_Rect& r : rects_) area += Area(r);
        if (double(area) > FULL_REDRAW_SHARE * double(outW_) * double(outH_))
            out.full = true;
        else
            out.rects = std::move(rects_);
        return out;
    }

private:
    int outW_, outH_;
    std::vector<SDL_Rect> rects_;
};

} // namespace

namespace {
bool SameBand(const RecordedFrame::Band& a, const RecordedFrame::Band& b) {
    // What a band holds while it is off is not compared, since it is not drawn.
    if (a.on != b.on) return false;
    // Byte for byte, as draws are compared: the same bytes draw the same, and a float equal in
    // value but not in bytes (-0) costs only a redraw.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return !a.on || (a.pictureId == b.pictureId && std::memcmp(a.vertices, b.vertices, sizeof a.vertices) == 0);
}

/// Whether two recordings share output size, letterbox, clear, first-draw cover and band.
bool SameSetting(const RecordedFrame& a, const RecordedFrame& b) {
    return a.outW == b.outW && a.outH == b.outH && SDL_RectEquals(&a.box, &b.box) && SameColor(a.clear, b.clear) &&
           a.covered == b.covered && SameBand(a.band, b.band);
}
} // namespace

int SamePrefix(const RecordedFrame& a, const RecordedFrame& b) {
    if (!SameSetting(a, b)) return 0;
    const size_t common = std::min(a.draws.size(), b.draws.size());
    size_t n = 0;
    while (n < common && SameDraw(a, a.draws[n], b, b.draws[n])) ++n;
    return int(n);
}

FrameDamage FindDamage(const RecordedFrame& before, const RecordedFrame& after) {
    FrameDamage full;
    full.full = true;
    // A change of setting can alter pixels that lie in no draw's bounds, so rectangles from draws
    // would not cover it.
    if (!SameSetting(before, after)) return full;
    DamageCollector damage(after.outW, after.outH);
    const auto& a = before.draws;
    const auto& b = after.draws;
    if (a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameDraw(before, a[i], after, b[i])) damage.Add(a[i]), damage.Add(b[i]);
    } else {
        // Going from A B C to A X B C, head is 1 and tail is 2, so just X is damaged. Holding tail
        // to common - head keeps a draw from being matched from both ends: from A A to A A A, head
        // is 2, tail 0, and the third A is damaged.
        const size_t common = std::min(a.size(), b.size());
        size_t head = 0, tail = 0;
        while (head < common && SameDraw(before, a[head], after, b[head])) ++head;
        while (tail < common - head && SameDraw(before, a[a.size() - 1 - tail], after, b[b.size() - 1 - tail])) ++tail;
        for (size_t i = head; i < a.size() - tail; ++i) damage.Add(a[i]);
        for (size_t i = head; i < b.size() - tail; ++i) damage.Add(b[i]);
    }
    return damage.Finish();
}

} // namespace engine
