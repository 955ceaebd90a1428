// Cost of the tweens phase: many float tweens running at once, advanced one frame at a time.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

std::unique_ptr<Engine> HeadlessEngine() {
    EngineConfig c;
    c.clock = std::make_unique<ManualClock>();
    c.fixedFrameDelta = 1.0 / 60.0;
    return std::make_unique<Engine>(std::move(c));
}

// Float tweens through a getter and setter, looping for ever so every frame runs them all.
void BM_FloatTweensFrame(benchmark::State& state) {
    auto engine = HeadlessEngine();
    const int n = int(state.range(0));
    std::vector<float> values(n, 0.f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        Tweens::To<float>(
            nullptr, [v] { return *v; }, [v](const float& x) { *v = x; }, 1.f, 0.5f + 0.001f * (i % 100))
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine->RunFrame(); // tweens made before the first frame start in it
    for (auto _ : state) {
        engine->RunFrame();
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FloatTweensFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count of scale tweens on live transforms, each checking its target every frame.
void BM_TransformScaleTweensFrame(benchmark::State& state) {
    auto engine = HeadlessEngine();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("t");
        Tweens::Scale(o->transform(), 1.1f, 1.5f).SetLoops(-1, LoopType::Yoyo);
    }
    engine->RunFrame();
    for (auto _ : state) engine->RunFrame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TransformScaleTweensFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating and finishing short tweens: the churn of chained fades and timers.
void BM_TweenChurn(benchmark::State& state) {
    auto engine = HeadlessEngine();
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) Tweens::DelayedCall(0, [] {});
        engine->RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
