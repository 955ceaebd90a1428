#pragma once
// One worker thread per engine for work that must not hold up the frame (reading and
// decoding asset bundles). Jobs run one at a time, in the order they were posted; a job
// touches only what it owns and hands its result back to the main thread itself (a flag a
// routine polls, or the main-loop dispatcher of the utility library).
//
//   engine.GetModule<BackgroundWorker>().Post([job] { job->Run(); });
//
// The thread starts with the first job and sleeps while there is none. When the engine
// goes, the job that is running finishes, the ones still queued are dropped, and the thread
// is joined, so no job outlives its engine.
// Choice: one thread, not a pool: bundle loads are few and queue behind each other anyway.
// A build without threads (the web build's) runs each job inside Post, on the main thread;
// its result is then taken in a later frame as usual.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class Engine;

class BackgroundWorker {
public:
    explicit BackgroundWorker(Engine&) {}
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    /// Queues a job (main thread).
    void Post(std::function<void()> job);
    /// Blocks until every job posted so far has run (tests and tools; never in a frame).
    void WaitIdle();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
