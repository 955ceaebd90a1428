/*
 * Runs posted jobs one by one on a thread that the first Post starts, or directly inside Post
 * where threads are not available. The queue and both flags are guarded by mutex_; wake_ tells the
 * worker of a job or a stop, and idle_ tells WaitIdle that the queue has drained.
 */
#include "engine/core/BackgroundWorker.h"

#include "engine/core/Log.h"

#include <exception>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define FACEFALL_WORKER_INLINE 1
#endif

namespace engine {
namespace {
// An exception leaving a thread's function would end the program, so it is logged here and the
// worker goes on to the next job.
void RunJob(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        Log::Exception(std::string("background job failed: ") + e.what());
    } catch (...) {
        Log::Exception("background job failed");
    }
}
} // namespace

BackgroundWorker::~BackgroundWorker() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Emptied under the same lock that sets stopping_, so the worker cannot take another job;
        // join then waits only for the one in progress.
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // `dropped` goes here, on the main thread, with whatever its jobs captured.
}

void BackgroundWorker::Post(std::function<void()> job) {
    if (!job) return;
#ifdef FACEFALL_WORKER_INLINE
    RunJob(job);
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is released, so WaitIdle does not take an empty queue for idle while
        // the last job still runs. With the lock free, Post can queue more jobs meanwhile.
        busy_ = true;
        lock.unlock();
        RunJob(job);
        job = nullptr; // what it captured goes before the worker reports idle
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

} // namespace engine
