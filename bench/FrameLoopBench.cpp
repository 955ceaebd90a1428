// Cost of the frame loop itself: N objects, each with one component that updates.
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += engine::Time::DeltaTime(); }
};

void BM_FrameLoop(benchmark::State& state) {
    engine::EngineConfig c;
    c.clock = std::make_unique<engine::ManualClock>();
    c.fixedFrameDelta = 1.0 / 60;
    engine::Engine e(std::move(c));
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<Spinner>();
    e.RunFrame();
    for (auto _ : state) e.RunFrame();
    // Seconds per updated component per frame (printed with its unit).
    state.counters["per_component"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace
