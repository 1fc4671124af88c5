// The pool's batches, run on its threads and the calling one, and a pool
// that goes before its threads have started or ended. Built with the thread
// sanitizer as well (see tools/run-tests.sh), which checks what they share.
#include <atomic>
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
        // OnEach runs at most once on each thread; Join waits for those.
        std::atomic<int> began{0};
        pool.OnEach([&] { ++began; });
        pool.Join();
        const int seen = began.load();
        EXPECT_LE(seen, threads);
        pool.ForEach(4, [](int) {});
        EXPECT_EQ(began.load(), seen) << "a dropped OnEach job ran later";
    }
    // Finish runs each OnEach job once, on the calling thread those that no
    // thread has taken yet, and returns once all have ended.
    for (const int threads : {1, 4})
        for (int i = 0; i < 20; ++i) {
            WorkerPool pool(threads, MakeStandardWaiter, WorkerPool::Ending::Leave);
            std::atomic<int> ended{0};
            pool.OnEach([&] { ++ended; });
            pool.Finish();
            ASSERT_EQ(ended.load(), threads) << threads << " threads";
            pool.Finish();
        }
}

TEST(WorkerPool, GoesBeforeWhileOrAfterItsThreadsStart)
{
    // Whether it waits for its threads or leaves them to end on their own,
    // nothing of the caller's is touched once the pool has gone.
    for (const WorkerPool::Ending ending : {WorkerPool::Ending::Wait, WorkerPool::Ending::Leave})
        for (int i = 0; i < 20; ++i) {
            std::atomic<int> done{0};
            {
                WorkerPool pool(4, MakeStandardWaiter, ending);
                if (i % 2)
                    pool.ForEach(8, [&](int) { ++done; });
                if (i % 3 == 0) {
                    pool.OnEach([&] { ++done; });
                    pool.Join();
                }
            }
            EXPECT_LE(done.load(), 12);
        }
}
