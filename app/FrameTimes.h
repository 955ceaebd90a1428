#pragma once
// The time of the engine's frame (Engine::RunFrame, drawing included) over the last
// FRAME_TIMES_KEPT frames, in milliseconds: what --frame-times writes and what the web page
// reads, so the desktop and the browser are measured alike.

#include <array>
#include <string>

/// Frames whose times are summed up (10 s at 60 Hz).
inline constexpr int FRAME_TIMES_KEPT = 600;

class FrameTimes {
public:
    void Add(double ms);
    /// Forgets the frames so far: the next summary covers only the frames after this.
    void Clear() { count_ = 0; }
    /// {"frames", "meanMs", "p50Ms", "p95Ms", "maxMs"} over the kept frames ({"frames": 0}
    /// before the first).
    std::string Json() const;

private:
    std::array<double, FRAME_TIMES_KEPT> ms_{};
    long long count_ = 0;
};
