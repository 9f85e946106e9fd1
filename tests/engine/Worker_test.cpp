/*
 * Posts jobs to the one shared Worker and checks the order they ran in, the threads they ran on,
 * and that a job that throws costs no later one its turn. The jobs hold references to locals of
 * the test, so each test calls waitUntilIdle() before it reads its trace or returns.
 */
#include "engine/core/Worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using engine::Worker;

namespace {

// What the jobs did, in the order they did it, and on which thread.
struct Trace {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    void add(int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
        threads.push_back(std::this_thread::get_id());
    }
};

}  // namespace

TEST(Worker, RunsJobsOneAtATimeInPostingOrderOffTheMainThreadAndWaitsForThemAll) {
    Trace trace;
    std::atomic<int> running{0}, mostAtOnce{0};
    for (int n = 1; n <= 20; ++n) {
        Worker::instance().post([&, n] {
            // This is 1 unless another job is still between here and the decrement; two jobs
            // overlapping would give 2.
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            // Slow enough for the later posts to queue up behind it.
            if (n == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            trace.add(n);
            --running;
        });
    }
    Worker::instance().waitUntilIdle();
    EXPECT_EQ(Worker::instance().pending(), 0u);
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n) expected.push_back(n);
    EXPECT_EQ(trace.order, expected);
    EXPECT_EQ(mostAtOnce.load(), 1);
    for (std::thread::id id : trace.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(Worker, AJobThatPostsAJobIsWaitedForTooAndRunsAfterThoseQueuedBeforeIt) {
    Trace trace;
    Worker::instance().post([&] {
        trace.add(1);
        Worker::instance().post([&] {
            // Holds the inner job back, so a wait that ended with the first two would find only
            // {1, 2}.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            trace.add(3);
        });
    });
    Worker::instance().post([&] { trace.add(2); });
    Worker::instance().waitUntilIdle();
    EXPECT_EQ(trace.order, (std::vector<int>{1, 2, 3}));
}

TEST(Worker, AJobThatThrowsLosesItsOwnWorkOnly) {
    Trace trace;
    Worker::instance().post([] { throw std::bad_alloc(); });
    // Queued behind the throwing job, it runs only if the worker outlives the exception.
    Worker::instance().post([&] { trace.add(1); });
    Worker::instance().waitUntilIdle();
    EXPECT_EQ(trace.order, std::vector<int>{1});
}
