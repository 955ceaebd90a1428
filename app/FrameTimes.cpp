/*
 * Keeps frame times in a ring buffer and sums them up as JSON, sorting a copy so that the ring
 * stays as it is.
 */
#include "app/FrameTimes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

void FrameTimes::Add(double ms) { ms_[size_t(count_++ % FRAME_TIMES_KEPT)] = ms; }

std::string FrameTimes::Json() const {
    if (count_ == 0) return nlohmann::json{{"frames", 0}}.dump();
    const size_t n = size_t(std::min<long long>(count_, FRAME_TIMES_KEPT));
    std::vector<double> sorted(ms_.begin(), ms_.begin() + long(n));
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double m : sorted) sum += m;
    // sorted is never empty here; with 600 frames p50 is index 300 and p95 index 570.
    return nlohmann::json{{"frames", n},
                          {"meanMs", sum / double(n)},
                          {"p50Ms", sorted[n / 2]},
                          {"p95Ms", sorted[std::min(n - 1, n * 95 / 100)]},
                          {"maxMs", sorted.back()}}
        .dump();
}
