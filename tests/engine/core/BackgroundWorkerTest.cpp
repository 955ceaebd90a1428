/*
 * Posts jobs to the engine's worker thread and checks their order, the thread they run on, the
 * hand-over of held log lines and what shutdown does with the queue.
 */
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Log.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace engine;
using facefall::test::Harness;
using facefall::test::LogCapture;

TEST(BackgroundWorker, RunsJobsInOrderOffTheMainThreadAndKeepsTheirLogLinesForIt) {
    LogCapture log;
    std::vector<int> order;
    std::vector<LogEntry> held;
    std::thread::id ranOn;
    {
        // Lives in an inner scope so that the worker thread has ended before order is read below
        // without a lock.
        Harness h;
        auto& worker = h.engine().GetModule<BackgroundWorker>();
        for (int i = 0; i < 50; ++i) worker.Post([&order, i] { order.push_back(i); });
        worker.Post([&] {
            ranOn = std::this_thread::get_id();
            Log::Hold hold;
            Log::Warning("from the worker");
            held = hold.Take();
        });
        // The last job writes ranOn and held, so it must be over before they are read here.
        worker.WaitIdle();
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_TRUE(log.entries.empty()); // nothing reached the log from the worker
        Log::Replay(held);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, "from the worker");
        // Jobs still queued when the engine goes are dropped, and the thread is joined.
        for (int i = 0; i < 1000; ++i) worker.Post([&order] { order.push_back(-1); });
    }
    // Some of the -1 jobs may have run before shutdown, so only the first 50 entries are certain.
    ASSERT_GE(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
}
