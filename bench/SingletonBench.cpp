// What reaching run state costs: a controller through Singleton<T>::Instance() (the type's
// lock, then the running engine's value) and an engine-local value read, as library and game
// code do many times a frame. A second thread waits meanwhile, as the game's sound device and
// background worker do: once a process has one, the C library's locks use atomic operations.
//
// Run: build/<dir>/bench/facefall_bench --benchmark_filter='SingletonInstance|EngineLocalRead'
//      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Instructions per call, steady whatever the machine's load: the same under valgrind
//      --tool=callgrind --toggle-collect='*BM_SingletonInstance*' (divided by the iterations).

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "framework/util/Singleton.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Controller : KWGameUtil::Singleton<Controller> {
    int value = 1;
};

const engine::EngineLocal<int> gValue{3};

/// A thread that waits until it goes.
class WaitingThread {
public:
    WaitingThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              wake_.wait(lock, [this] { return done_; });
          }) {}
    ~WaitingThread() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

void BM_SingletonInstance(benchmark::State& state) {
    WaitingThread other;
    engine::Engine engine;
    Controller::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(&Controller::Instance());
}
BENCHMARK(BM_SingletonInstance);

void BM_EngineLocalRead(benchmark::State& state) {
    engine::Engine engine;
    gValue.get();
    for (auto _ : state) benchmark::DoNotOptimize(&gValue.get());
}
BENCHMARK(BM_EngineLocalRead);

} // namespace
