#include "threads/WorkerPool.h"

#include <algorithm>
#include <mutex>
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
    bool TakeOne(std::unique_lock<Waiter>& lock, bool caller)
    {
        if (next >= count || (caller && !callerTakes))
            return false;
        const int part = next++;
        lock.unlock();
        job(part);
        lock.lock();
        ++ended;
        waiter->WakeAll();
        return true;
    }

    const std::unique_ptr<Waiter> waiter;
    std::function<void(int)> job;
    int count = 0;   // of the current batch
    int next = 0;
    int ended = 0;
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
        shared_->job = nullptr;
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
    s.next = s.ended = 0;
    s.callerTakes = true;
    s.waiter->WakeAll();
    while (s.TakeOne(lock, true)) {
    }
    s.waiter->WaitUntil([&] { return s.ended == s.count; });
    s.count = s.next = s.ended = 0;
}

void WorkerPool::OnEach(const std::function<void()>& job)
{
    Shared& s = *shared_;
    std::lock_guard<Waiter> lock(*s.waiter);
    s.job = [job](int) { job(); };
    s.count = threads_;
    s.next = s.ended = 0;
    s.callerTakes = false;
    s.waiter->WakeAll();
}

void WorkerPool::Finish()
{
    Shared& s = *shared_;
    std::unique_lock<Waiter> lock(*s.waiter);
    s.callerTakes = true;
    while (s.TakeOne(lock, true)) {
    }
    s.waiter->WaitUntil([&] { return s.ended == s.count; });
    s.count = s.next = s.ended = 0;
}

void WorkerPool::Join()
{
    Shared& s = *shared_;
    std::unique_lock<Waiter> lock(*s.waiter);
    s.count = s.next;
    s.waiter->WaitUntil([&] { return s.ended == s.count; });
    s.count = s.next = s.ended = 0;
}
