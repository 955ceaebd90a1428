// A busy minute of play: the autoplay bot plays the headless game from boot, and the fourth
// minute of play (3:00 to 4:00 of game time, 3600 frames of 1/60 s) is measured: the pile is
// up by then, merges come about once a second with their splashes, and bombs, hearts and the
// button particle are in use. Reported per run: "frame_us", the mean wall-clock time of a
// frame; "frame_cpu_us", the main thread's CPU time per frame (steadier on a busy machine);
// "objects_per_s", scene objects created per second of play (pieces, effects, screens).
// Nothing is drawn; booting and the first three minutes are not timed.
//
// BM_SplashSpawn is the cost of 100 merge splashes in one frame: copied from their template and
// destroyed at the end of the frame, or handed out by the object pool and given back; against
// the frame alone.

#include "support/game/GameFixture.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "framework/assets/ObjectPool.h"
#include "game/AutoPlayer.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/GameViewController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using facefall::test::GameFixture;

namespace {

constexpr int MINUTE_FRAMES = 3600;
constexpr double MINUTE_SECONDS = 60.0;
constexpr int WARM_UP_MINUTES = 3;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void PlayFrames(GameFixture& g, AutoPlayer& bot, int frames) {
    for (int i = 0; i < frames; ++i) {
        bot.Step(g.h().engine());
        g.h().engine().RunFrame();
    }
}

void BM_BusyMinute(benchmark::State& state) {
    double wall = 0, cpu = 0, created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            GameFixture g;
            AutoPlayer bot;
            PlayFrames(g, bot, WARM_UP_MINUTES * MINUTE_FRAMES);
            const size_t before = g.h().scene().CreatedCount();
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = ThreadCpuSeconds();
            state.ResumeTiming();
            PlayFrames(g, bot, MINUTE_FRAMES);
            state.PauseTiming();
            cpu += ThreadCpuSeconds() - startCpu;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            created += double(g.h().scene().CreatedCount() - before);
        }
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["frame_us"] = wall / runs / MINUTE_FRAMES * 1e6;
    state.counters["frame_cpu_us"] = cpu / runs / MINUTE_FRAMES * 1e6;
    state.counters["objects_per_s"] = created / runs / MINUTE_SECONDS;
}
BENCHMARK(BM_BusyMinute)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

/// Splashes per timed frame.
constexpr int SPLASHES = 100;

void BM_SplashSpawn(benchmark::State& state) {
    const int how = int(state.range(0)); // 0: none (the frame alone), 1: template copy, 2: pool
    GameFixture g;
    auto tmpl = engine::Resources::Load<engine::ObjectTemplate>(Emoji::MERGE_LIQUID_TEMPLATE);
    auto& pool = KWGameUtil::ObjectPool::Instance();
    for (auto _ : state) {
        for (int i = 0; i < SPLASHES && how; ++i) {
            if (how == 2) {
                auto splash = pool.GetResources<engine::GameObject>(Emoji::MERGE_LIQUID_TEMPLATE);
                pool.DisposeGameObject(splash.Get());
            } else {
                engine::Destroy(engine::Instantiate(*tmpl));
            }
        }
        g.h().engine().RunFrame();
    }
    state.SetLabel(how == 0 ? "frame alone" : how == 1 ? "100 template copies" : "100 from the pool");
}
BENCHMARK(BM_SplashSpawn)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
