/*
 * Checks that callbacks posted to the queue run once, in order, and only when RunPending is
 * called. One test posts from several threads, the other from inside a running callback.
 */
#include "platform/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
TEST(MainThreadQueueTest, RunsPostsOfEveryThreadOnceAndInTheirOrder) {
    MainThreadQueue queue;
    constexpr int threads = 4, perThread = 500;
    // Sized up front and changed only by callbacks, which run in this thread's RunPending calls,
    // so it needs no lock.
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                queue.Post([&seen, t, i] { seen[t].push_back(i); });
        });
    // Frames run while the workers are still posting.
    int frames = 0;
    for (auto& w : workers) {
        queue.RunPending();
        ++frames;
        w.join();
    }
    // With the workers joined nothing more can arrive, so this call takes what the last one left.
    queue.RunPending();
    EXPECT_EQ(queue.PendingCount(), 0u);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(perThread)) << "thread " << t;
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_GT(frames, 0);
}

// The first callback posts a third one, which must run after the second and not in the same call.
TEST(MainThreadQueueTest, WhatIsPostedWhileRunningWaitsForTheNextFrame) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });

    queue.RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.PendingCount(), 1u);
    queue.RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    queue.RunPending();
    EXPECT_EQ(order.size(), 3u);
}
} // namespace
