/*
 * Places rectangles in one page by keeping a skyline and a list of free holes under it. Insert
 * takes the tightest hole first and otherwise raises the skyline, turning the free rows it covers
 * over into holes. Remove turns a rectangle into a hole, then lets the skyline sink through holes
 * that end on it. The bookkeeping holds only while Remove gets exactly the rectangles Insert
 * returned, each once.
 */
#include "engine/render/TextureAtlasSkyline.h"

#include <algorithm>
#include <climits>

namespace engine {

TextureAtlasSkyline::TextureAtlasSkyline(int width, int height)
    : width_(width), height_(height), skyline_{{0, 0, width}} {}

// The rectangle is stopped by the deepest segment it spans: with segments 30 wide at y 20 and 70
// wide at y 0, a width of 40 gives 20 from the first and 0 from the second.
int TextureAtlasSkyline::FitAt(size_t i, int w) const {
    if (skyline_[i].x + w > width_) return -1;
    int y = 0;
    for (int left = w; left > 0 && i < skyline_.size(); left -= skyline_[i].w, ++i) y = std::max(y, skyline_[i].y);
    return y;
}

// Rebuilds the list from left to right; push drops empty pieces and joins neighbours of equal
// height. One segment 100 wide at 0, set to 20 over [0, 30), becomes 30 wide at 20 and 70 wide at
// 0.
void TextureAtlasSkyline::SetSkyline(int x, int w, int y) {
    std::vector<Segment> next;
    next.reserve(skyline_.size() + 2);
    auto push = [&](Segment s) {
        if (s.w <= 0) return;
        if (!next.empty() && next.back().y == s.y)
            next.back().w += s.w;
        else
            next.push_back(s);
    };
    bool placed = false;
    for (const Segment& s : skyline_) {
        push({s.x, s.y, std::min(s.x + s.w, x) - s.x}); // the part left of the span
        if (!placed && s.x + s.w > x) {
            push({x, y, w});
            placed = true;
        }
        const int from = std::max(s.x, x + w);
        push({from, s.y, s.x + s.w - from}); // the part right of it
    }
    skyline_ = std::move(next);
}

void TextureAtlasSkyline::AddHole(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Holes sharing a whole edge become one, so a large rectangle fits where two small went.
    for (bool merged = true; merged;) {
        // The grown rectangle may now share an edge with a hole passed before, so the search
        // starts again after each merge.
        merged = false;
        for (size_t i = 0; i < holes_.size() && !merged; ++i) {
            const SDL_Rect& o = holes_[i];
            if (o.x == r.x && o.w == r.w && (o.y + o.h == r.y || r.y + r.h == o.y))
                r = {r.x, std::min(r.y, o.y), r.w, r.h + o.h}, merged = true;
            else if (o.y == r.y && o.h == r.h && (o.x + o.w == r.x || r.x + r.w == o.x))
                r = {std::min(r.x, o.x), r.y, r.w + o.w, r.h}, merged = true;
            if (merged) holes_.erase(holes_.begin() + long(i));
        }
    }
    holes_.push_back(r);
}

void TextureAtlasSkyline::LowerThroughHoles() {
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (size_t i = 0; i < holes_.size() && !lowered; ++i) {
            const SDL_Rect hole = holes_[i];
            // The stretches of its span where the skyline runs along its bottom edge drop to its
            // top; the rest stays a hole.
            std::vector<SDL_Rect> onTop, under;
            for (const Segment& s : skyline_) {
                const int x0 = std::max(s.x, hole.x), x1 = std::min(s.x + s.w, hole.x + hole.w);
                if (x1 <= x0) continue;
                (s.y == hole.y + hole.h ? onTop : under).push_back({x0, hole.y, x1 - x0, hole.h});
            }
            if (onTop.empty()) continue;
            holes_.erase(holes_.begin() + long(i));
            for (const SDL_Rect& r : onTop) SetSkyline(r.x, r.w, r.y);
            for (const SDL_Rect& r : under) AddHole(r);
            // Lowering may bring the skyline to the bottom of another hole, and the list has
            // changed, so the scan restarts.
            lowered = true;
        }
    }
}

std::optional<SDL_Rect> TextureAtlasSkyline::Insert(int w, int h) {
    if (w < 1 || h < 1 || w > width_ || h > height_) return std::nullopt;
    // The hole it fills best, cut into what is left to its right and below it.
    size_t best = holes_.size();
    long long bestWaste = LLONG_MAX;
    for (size_t i = 0; i < holes_.size(); ++i) {
        const SDL_Rect& o = holes_[i];
        const long long waste = (long long)o.w * o.h - (long long)w * h;
        if (o.w >= w && o.h >= h && waste < bestWaste) best = i, bestWaste = waste;
    }
    if (best < holes_.size()) {
        const SDL_Rect o = holes_[best];
        holes_.erase(holes_.begin() + long(best));
        // The larger leftover keeps the hole's full length.
        if ((o.w - w) * o.h > o.w * (o.h - h)) {
            // A 20 × 30 rectangle in a 50 × 40 hole leaves 30 × 40 on the right (1200 against 500)
            // and 20 × 10 below.
            AddHole({o.x + w, o.y, o.w - w, o.h});
            AddHole({o.x, o.y + h, w, o.h - h});
        } else {
            AddHole({o.x + w, o.y, o.w - w, h});
            AddHole({o.x, o.y + h, o.w, o.h - h});
        }
        ++placed_;
        usedTexels_ += (long long)w * h;
        return SDL_Rect{o.x, o.y, w, h};
    }
    // Otherwise on the skyline, where its bottom edge is highest.
    size_t at = skyline_.size();
    int atY = INT_MAX;
    for (size_t i = 0; i < skyline_.size(); ++i) {
        const int y = FitAt(i, w);
        // The strict comparison keeps the leftmost of equal places.
        if (y >= 0 && y + h <= height_ && y < atY) at = i, atY = y;
    }
    if (at == skyline_.size()) return std::nullopt;
    const SDL_Rect r{skyline_[at].x, atY, w, h};
    // Reads the old skyline, so it must run before SetSkyline covers these rows.
    for (const Segment& s : skyline_) {
        const int x0 = std::max(s.x, r.x), x1 = std::min(s.x + s.w, r.x + r.w);
        if (x1 > x0 && s.y < r.y) AddHole({x0, s.y, x1 - x0, r.y - s.y}); // rows left above it
    }
    SetSkyline(r.x, r.w, r.y + r.h);
    ++placed_;
    usedTexels_ += (long long)w * h;
    return r;
}

void TextureAtlasSkyline::Remove(const SDL_Rect& r) {
    if (placed_ == 0 || r.w < 1 || r.h < 1) return;
    --placed_;
    usedTexels_ -= (long long)r.w * r.h;
    if (placed_ == 0) {
        // An empty page starts afresh, which also clears away the fragments left by earlier cuts.
        skyline_ = {{0, 0, width_}};
        holes_.clear();
        return;
    }
    AddHole(r);
    LowerThroughHoles();
}

} // namespace engine
