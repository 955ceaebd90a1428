#pragma once
// A tween of a position along a polyline: from where the target is when the tween starts,
// through each point in turn, straight between points.
//
// Speed is constant along the whole path: the eased progress is spread by distance, so a
// segment twice as long takes twice the time (dense points on a curve give an even glide).
// Progress outside 0..1 (Back, Elastic) is held at the ends. The last point is reached
// exactly at the end. A path of no length jumps to its last point.

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

#include <functional>
#include <vector>

namespace engine::detail {

class PathTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(const Vec3&)> set;
    std::vector<Vec3> points;

    /// Position at progress p (0..1) of the path as built by the last start.
    Vec3 PointAt(float p) const;

protected:
    void Begin() override;
    TweenStatus ApplyLoop(int loop, double time) override;

private:
    std::vector<Vec3> nodes_;     // start, then the points
    std::vector<double> lengths_; // cumulative, lengths_[i] = distance to nodes_[i]
};

} // namespace engine::detail
