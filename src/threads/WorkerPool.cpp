#include "threads/WorkerPool.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// What the pool's threads and the calling one share; the threads keep it
// until they have ended.
struct WorkerPool::Shared {
    explicit Shared(std::unique_ptr<Waiter> w) : waiter(std::move(w)) {}

    // The first thread starts the others, then works beside them.
    static void Start(const std::shared_ptr<Shared>& shared, int count)
    {
        std::vector<std::thread> others;
        try {
            for (int i = 1; i < count && !shared->Quitting(); ++i)
                others.emplace_back([shared] { shared->Work(); });
        } catch (...) {
        }
        shared->Work();
        for (std::thread& t : others)
            t.join();
    }

    bool Quitting()
    {
        std::lock_guard<Waiter> lock(*waiter);
        return quit;
    }

    void Work()
    {
        std::unique_lock<Waiter> lock(*waiter);
        while (true) {
            waiter->WaitUntil([&] { return quit || next < count; });
            if (quit)
                return;
            TakeOne(lock, false);
        }
    }

    // Takes the next part of the batch and runs it; false when none is left.
    // A part that throws leaves its exception for the caller and drops the
    // parts not begun.
    bool TakeOne(std::unique_lock<Waiter>& lock, bool caller)
    {
        if (next >= count || (caller && !callerTakes))
            return false;
        const int part = next++;
        ++running;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            job(part);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        --running;
        if (thrown) {
            if (!failure)
                failure = thrown;
            next = count;
        }
        waiter->WakeAll();
        return true;
    }

    // With the lock held: waits until no part is left or running, ends the
    // batch, and gives what a part threw.
    std::exception_ptr EndBatch(std::unique_lock<Waiter>& lock)
    {
        (void)lock;
        waiter->WaitUntil([&] { return next >= count && running == 0; });
        count = next = 0;
        callerTakes = false;
        job = nullptr;
        return std::exchange(failure, nullptr);
    }

    const std::unique_ptr<Waiter> waiter;
    std::function<void(int)> job;
    int count = 0;     // parts of the current batch
    int next = 0;      // the next part to begin
    int running = 0;   // parts begun and not yet ended
    std::exception_ptr failure;
    bool callerTakes = false;
    bool quit = false;
};

WorkerPool::WorkerPool(int threads, WaiterMaker makeWaiter, Ending ending)
    : threads_(std::max(0, threads)), makeWaiter_(makeWaiter), shared_(std::make_shared<Shared>(makeWaiter()))
{
    if (threads_ == 0)
        return;
    try {
        starter_ = std::thread([shared = shared_, count = threads_] { Shared::Start(shared, count); });
        if (ending == Ending::Leave)
            starter_.detach();
    } catch (...) {
        // No thread to be had: the callers do all the work.
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<Waiter> lock(*shared_->waiter);
        shared_->quit = true;
        shared_->waiter->WakeAll();
    }
    if (starter_.joinable())
        starter_.join();
}

void WorkerPool::ForEach(int n, const std::function<void(int)>& job)
{
    Shared& s = *shared_;
    std::unique_lock<Waiter> lock(*s.waiter);
    s.job = job;
    s.count = n;
    s.next = 0;
    s.callerTakes = true;
    s.waiter->WakeAll();
    while (s.TakeOne(lock, true)) {
    }
    if (const std::exception_ptr failure = s.EndBatch(lock)) {
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

WorkerPool::Batch WorkerPool::Start(int parts, std::function<void(int)> job)
{
    Shared& s = *shared_;
    std::lock_guard<Waiter> lock(*s.waiter);
    s.job = std::move(job);
    s.count = parts;
    s.next = 0;
    s.callerTakes = false;
    s.waiter->WakeAll();
    return Batch(*this);
}

void WorkerPool::Batch::Finish()
{
    if (!pool_)
        return;
    Shared& s = *std::exchange(pool_, nullptr)->shared_;
    std::unique_lock<Waiter> lock(*s.waiter);
    s.callerTakes = true;
    while (s.TakeOne(lock, true)) {
    }
    if (const std::exception_ptr failure = s.EndBatch(lock)) {
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void WorkerPool::Batch::Cancel() noexcept
{
    if (!pool_)
        return;
    Shared& s = *std::exchange(pool_, nullptr)->shared_;
    std::unique_lock<Waiter> lock(*s.waiter);
    s.next = std::max(s.next, s.count);
    s.EndBatch(lock);
}
