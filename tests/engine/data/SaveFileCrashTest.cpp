// A child process flushes the save file in a loop and is killed at random moments; the
// file must always load and hold either the values of the last finished flush or those of
// the flush that was under way.

#include "engine/data/SaveFile.h"
#include "engine/data/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::SaveFile;
using facefall::test::LogCapture;
using facefall::test::TempDir;

namespace {

struct Progress {
    std::atomic<int> started; // counter of the flush under way
    std::atomic<int> done;    // counter of the last flush that returned
};

// Values that all change with the counter, so a mix of two flushes shows.
std::string Padding(int n) { return std::string(static_cast<size_t>(n % 997) * 7, char('a' + n % 26)); }

[[noreturn]] void FlushForever(const std::string& dir, Progress* progress) {
    SaveFile file(dir);
    int n = file.Load<int>("counter", 0);
    for (;;) {
        ++n;
        file.Save<int>("counter", n);
        file.Save<std::string>("padding", Padding(n));
        file.Save<bool>("odd", n % 2 == 1);
        file.Save<float>("half", n * 0.5f);
        progress->started.store(n);
        if (!file.Flush()) _exit(3);
        progress->done.store(n);
    }
}

} // namespace

TEST(SaveFileCrash, KilledWhileFlushingTheFileHoldsTheLastOrThePreviousValues) {
    TempDir dir;
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};

    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> delayUs(0, 10000);
    int lastSeen = 0;
    int killedMidFlush = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        progress->started.store(lastSeen);
        progress->done.store(lastSeen);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) FlushForever(dir.str(), progress);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        LogCapture log;
        SaveFile file(dir.str());
        ASSERT_TRUE(log.entries.empty()) << log.entries.front().message;
        const int done = progress->done.load();
        const int started = progress->started.load();
        const int n = file.Load<int>("counter", 0);
        killedMidFlush += started != done;
        EXPECT_TRUE(n == done || n == started) << n << " after done " << done << ", started " << started;
        if (n > 0) {
            EXPECT_EQ(file.Load<std::string>("padding", "?"), Padding(n));
            EXPECT_EQ(file.Load<bool>("odd", n % 2 == 0), n % 2 == 1);
            EXPECT_EQ(file.Load<float>("half", -1), n * 0.5f);
        }
        lastSeen = n;
    }
    EXPECT_GT(lastSeen, 0) << "no flush finished in 200 rounds";
    EXPECT_GT(killedMidFlush, 0) << "no kill landed inside a flush";
    RecordProperty("flushes", lastSeen);
    RecordProperty("killedMidFlush", killedMidFlush);
    munmap(shared, sizeof(Progress));
}
