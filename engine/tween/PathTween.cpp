/*
 * Moves a value along straight segments, measuring progress by distance so that long and short
 * segments pass at the same pace. Begin fixes the start and the running lengths, which PointAt
 * searches and ApplyLoop samples, so Begin comes first.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

void PathTween::Begin() {
    nodes_.clear();
    lengths_.clear();
    nodes_.push_back(get ? get() : Vec3{});
    nodes_.insert(nodes_.end(), points.begin(), points.end());
    lengths_.push_back(0);
    for (size_t i = 1; i < nodes_.size(); ++i)
        lengths_.push_back(lengths_.back() + double(Vec3::Distance(nodes_[i - 1], nodes_[i])));
}

Vec3 PathTween::PointAt(float p) const {
    if (nodes_.empty()) return {};
    if (p >= 1 || lengths_.back() <= 0) return nodes_.back();
    if (p <= 0) return nodes_.front();
    const double dist = p * lengths_.back();
    // With lengths 0, 3, 7 and p = 0.5, dist is 3.5, i is 2 and u is 0.5 / 4 = 0.125.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), dist);
    const size_t i = std::min(static_cast<size_t>(it - lengths_.begin()), nodes_.size() - 1);
    const double seg = lengths_[i] - lengths_[i - 1];
    const float u = seg > 0 ? float((dist - lengths_[i - 1]) / seg) : 1.f;
    return Vec3::Lerp(nodes_[i - 1], nodes_[i], u);
}

TweenStatus PathTween::ApplyLoop(int loop, double time) {
    if (TargetGone()) return TweenStatus::TargetGone;
    const double d = LoopDuration();
    float t = d > 0 ? float(time / d) : 1.f;
    // Time is mirrored before easing, so the way back retraces the way out.
    if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    Vec3 v = PointAt(Eased(t));
    // Loop 2 of a path from x = 0 to x = 5 is shifted by 10.
    if (loopType == LoopType::Incremental && loop > 0 && !nodes_.empty())
        v += (nodes_.back() - nodes_.front()) * float(loop);
    if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    if (set) set(v);
    return TweenStatus::Running;
}

} // namespace engine::detail
