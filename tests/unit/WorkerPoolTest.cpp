// The pool's batches, run on its threads and the calling one; parts that
// throw; and a pool or a batch that goes before its threads have started or
// ended. Built with the thread sanitizer as well (see tools/run-tests.sh),
// which checks what they share.
#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "threads/WorkerPool.h"

TEST(WorkerPool, EachPartRunsOnceWhateverTheThreads)
{
    for (const int threads : {0, 1, 3, 8}) {
        WorkerPool pool(threads);
        for (const int n : {0, 1, 2, 50}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
            pool.ForEach(n, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << threads << " threads, part " << i << " of " << n;
        }
        // A started batch's Finish runs each part once, on the calling
        // thread those that no thread has taken yet (all when there are no
        // threads), and returns once all have ended.
        for (const int n : {1, 4, 20}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
            WorkerPool::Batch batch = pool.Start(n, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
            batch.Finish();
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << threads << " threads, part " << i << " of " << n;
        }
        // A batch dropped unfinished runs no part after its owner has gone.
        std::atomic<int> began{0};
        {
            WorkerPool::Batch batch = pool.Start(threads + 4, [&](int) { ++began; });
        }
        const int seen = began.load();
        EXPECT_LE(seen, threads + 4);
        pool.ForEach(4, [](int) {});
        EXPECT_EQ(began.load(), seen) << "a dropped part ran later";
    }
}

// A part that throws, on a worker or on the caller, stops the batch: the
// parts not yet taken are dropped (on the caller alone, none after it
// runs), every part begun has ended when the exception comes to the
// caller, and the pool takes the next batch as usual.
TEST(WorkerPool, AThrowingPartStopsItsBatchAndComesToTheCaller)
{
    for (const int threads : {0, 1, 4})
        for (const int thrower : {0, 3, 40}) {
            WorkerPool pool(threads);
            std::atomic<int> running{0}, began{0};
            const auto part = [&](int i) {
                ++running;
                ++began;
                std::this_thread::yield();
                if (i == thrower) {
                    --running;
                    throw std::runtime_error("part " + std::to_string(i));
                }
                --running;
            };
            const std::function<void()> runs[] = {
                [&] { pool.ForEach(50, part); },
                [&] { pool.Start(50, part).Finish(); },
            };
            for (const auto& run : runs) {
                began = 0;
                try {
                    run();
                    ADD_FAILURE() << "nothing thrown";
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "part " + std::to_string(thrower));
                    EXPECT_EQ(running.load(), 0) << "a part still ran";
                }
                if (threads == 0)
                    EXPECT_EQ(began.load(), thrower + 1);
            }
            // Out of memory on a worker comes to the caller as it is.
            EXPECT_THROW(pool.ForEach(8, [](int i) {
                if (i == 5)
                    throw std::bad_alloc();
            }),
                         std::bad_alloc);
            std::atomic<int> next{0};
            pool.ForEach(10, [&](int) { ++next; });
            EXPECT_EQ(next.load(), 10);
        }
}

TEST(WorkerPool, GoesBeforeWhileOrAfterItsThreadsStart)
{
    // Whether it waits for its threads or leaves them to end on their own,
    // nothing of the caller's is touched once the pool, or the batch's
    // owner, has gone.
    for (const WorkerPool::Ending ending : {WorkerPool::Ending::Wait, WorkerPool::Ending::Leave})
        for (int i = 0; i < 20; ++i) {
            auto done = std::make_unique<std::atomic<int>>(0);
            {
                WorkerPool pool(4, MakeStandardWaiter, ending);
                if (i % 2)
                    pool.ForEach(8, [&](int) { ++*done; });
                if (i % 3 == 0) {
                    WorkerPool::Batch batch = pool.Start(4, [&](int) { ++*done; });
                }
            }
            EXPECT_LE(done->load(), 12);
            done.reset();
        }
}
