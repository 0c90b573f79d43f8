// The posted-task queue: tasks from other threads run where RunPending runs, in order, and a
// closed queue refuses and drops.
#include "platform/framework/TaskQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using framework::TaskQueue;

TEST(TaskQueue, TasksFromOtherThreadsRunOnTheRunningThreadInOrder) {
    TaskQueue queue;
    queue.Open();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    // The tasks write to both vectors without a lock. That is sound because they run in RunPending
    // on the test's thread, not on the poster.
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(queue.Post([&, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            }));
    });
    // Joining first means all 100 posts are finished, so a single RunPending must run every one.
    poster.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before RunPending";
    queue.RunPending();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    for (auto id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(TaskQueue, ATaskPostedByATaskWaitsForTheNextRun) {
    TaskQueue queue;
    queue.Open();
    int runs = 0;
    queue.Post([&] {
        ++runs;
        // The queue must accept a post while RunPending is running a task, yet hold it back: runs
        // is 1 after the first call and 2 after the second.
        queue.Post([&] { ++runs; });
    });
    queue.RunPending();
    EXPECT_EQ(runs, 1);
    queue.RunPending();
    EXPECT_EQ(runs, 2);
}

TEST(TaskQueue, ClosedQueueRefusesAndDropsWithoutRunning) {
    TaskQueue queue;
    int runs = 0;
    EXPECT_FALSE(queue.Post([&] { ++runs; })) << "not open yet";
    queue.Open();
    // The queued closure holds a second reference, so a count of 1 right after Close proves that
    // the closure is already gone.
    auto token = std::make_shared<int>(0);
    EXPECT_TRUE(queue.Post([&, token] { ++runs; }));
    queue.Close();
    EXPECT_EQ(token.use_count(), 1) << "the dropped task is destroyed";
    EXPECT_FALSE(queue.Post([&] { ++runs; }));
    queue.RunPending();
    EXPECT_EQ(runs, 0);
}
