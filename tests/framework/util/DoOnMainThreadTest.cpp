/*
 * Checks the DoOnMainThread component, which empties two static queues once per frame: one for
 * work to run straight away and one for work with a delay. Posts are accepted from any thread, but
 * nothing runs until a frame is stepped with the component in the scene. Each test therefore
 * creates a dispatcher object first, then enqueues, then steps.
 */
#include "framework/util/DoOnMainThread.h"

#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

using namespace engine;
using facefall::test::Harness;
using KWGameUtil::DoOnMainThread;

TEST(DoOnMainThread, RunsPostsInOrderNextFrameIncludingPostsMadeWhileDraining) {
    Harness h;
    GameObject::Create("dispatcher")->AddComponent<DoOnMainThread>();
    std::string seen;
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { seen += 'A'; });
    // D is posted while B runs and goes to the back of the queue, behind the null entry and C, yet
    // still runs in the same pass. The null entry is skipped without ending the pass.
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] {
        seen += 'B';
        DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { seen += 'D'; });
    });
    DoOnMainThread::ExecuteOnMainThread.Enqueue(nullptr);
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { seen += 'C'; });
    EXPECT_EQ(seen, "");
    h.Step();
    EXPECT_EQ(seen, "ABCD");
}

TEST(DoOnMainThread, BackgroundThreadPostRunsOnTheMainThread) {
    Harness h;
    GameObject::Create("dispatcher")->AddComponent<DoOnMainThread>();
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker(
        [&] { DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining before the Step guarantees that the post is in the queue when the frame empties it.
    worker.join();
    h.Step();
    EXPECT_EQ(ranOn, mainId);
}

TEST(DoOnMainThread, DelayedWorkCountsFromTheFrameThatTookItOut) {
    Harness h;
    GameObject::Create("dispatcher")->AddComponent<DoOnMainThread>();
    double at = -1, atZero = -1;
    long long zeroFrame = -1;
    DoOnMainThread::DelayedOnMainThread.Enqueue({[&] { at = Time::GameTime(); }, 0.5f});
    DoOnMainThread::DelayedOnMainThread.Enqueue({[&] {
                                                     atZero = Time::GameTime();
                                                     zeroFrame = Time::FrameCount();
                                                 },
                                                 0.f});
    h.Step(); // frame 1 takes them out at t = 1/60
    EXPECT_LT(atZero, 0);
    h.RunFor(1);
    // A delay of zero still does not run in the frame that takes the entry out: taken in frame 1,
    // it runs in frame 2. The 0.5 s entry likewise counts from 1/60 s, not from the moment it was
    // enqueued.
    EXPECT_EQ(zeroFrame, 2);
    EXPECT_NEAR(at, 1.0 / 60 + 0.5, 1e-4);
}

TEST(DoOnMainThread, AnExceptionEndsThePassAndLeavesTheRestQueuedForTheNextFrame) {
    Harness h;
    GameObject::Create("dispatcher")->AddComponent<DoOnMainThread>();
    facefall::test::LogCapture log;
    std::string seen;
    bool delayedRan = false;
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { seen += 'A'; });
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] {
        seen += 'B';
        throw std::runtime_error("posted work failed");
    });
    DoOnMainThread::ExecuteOnMainThread.Enqueue([&] { seen += 'C'; });
    DoOnMainThread::DelayedOnMainThread.Enqueue({[&] { delayedRan = true; }, 0.f});
    // Frame 1 runs A and B and stops at the exception, before the delayed queue is reached. Frame
    // 2 runs C and takes out the delayed entry, which then runs in frame 3.
    h.Step();
    EXPECT_EQ(seen, "AB") << "the pass ends at the throwing callback";
    EXPECT_EQ(log.Count(LogLevel::Exception), 1) << log.Problems();
    h.Step();
    EXPECT_EQ(seen, "ABC") << "what was left runs in the next frame";
    h.Step();
    EXPECT_TRUE(delayedRan) << "the delayed queue was left for the next pass too";
}
