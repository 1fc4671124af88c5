#include "conversion/WorkerPool.h"

#include <algorithm>

WorkerPool::WorkerPool(int threads) : threads_(std::max(0, threads))
{
    if (threads_ == 0)
        return;
    try {
        starter_ = std::thread([this] { Start(threads_); });
    } catch (...) {
        // No thread to be had: the callers do all the work.
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    if (starter_.joinable())
        starter_.join();
}

// The first thread starts the others, then works beside them.
void WorkerPool::Start(int count)
{
    std::vector<std::thread> others;
    try {
        for (int i = 1; i < count; ++i)
            others.emplace_back([this] { Work(); });
    } catch (...) {
    }
    Work();
    for (std::thread& t : others)
        t.join();
}

// Takes the next part of the batch and runs it; false when none is left.
bool WorkerPool::TakeOne(std::unique_lock<std::mutex>& lock, bool caller)
{
    if (next_ >= count_ || (caller && !callerTakes_))
        return false;
    const int part = next_++;
    lock.unlock();
    job_(part);
    lock.lock();
    ++ended_;
    changed_.notify_all();
    return true;
}

void WorkerPool::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return quit_ || next_ < count_; });
        if (quit_)
            return;
        TakeOne(lock, false);
    }
}

void WorkerPool::ForEach(int n, const std::function<void(int)>& job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = job;
    count_ = n;
    next_ = ended_ = 0;
    callerTakes_ = true;
    changed_.notify_all();
    while (TakeOne(lock, true)) {
    }
    changed_.wait(lock, [&] { return ended_ == count_; });
    count_ = next_ = ended_ = 0;
}

void WorkerPool::OnEach(const std::function<void()>& job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = [job](int) { job(); };
    count_ = threads_;
    next_ = ended_ = 0;
    callerTakes_ = false;
    changed_.notify_all();
}

void WorkerPool::Join()
{
    std::unique_lock<std::mutex> lock(mutex_);
    count_ = next_;
    changed_.wait(lock, [&] { return ended_ == count_; });
    count_ = next_ = ended_ = 0;
}
