#pragma once
// Threads for the parts of one job, started once for all of them: starting
// a thread costs milliseconds on some systems, so they are started from a
// thread of their own while the caller goes on, and each batch of work is
// shared with the calling thread, which gets it done even before any thread
// has started. Ending them costs as much, so a pool may leave its threads
// to end on their own once it goes, keeping what they share alive; by
// default it waits.
//
// A part that throws stops its batch: the parts not begun are dropped, and
// the first exception is thrown again on the caller once no thread runs a
// part of the batch any more. No part outlives the call or the owner that
// started it, so a part may use anything of the caller's frame.
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "threads/Waiter.h"

class WorkerPool {
public:
    enum class Ending { Wait, Leave };
    explicit WorkerPool(int threads, WaiterMaker makeWaiter = MakeStandardWaiter, Ending ending = Ending::Wait);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs job(i) for each i in [0, n) on the pool's threads and the
    // calling one; returns once all have ended, or throws what a part threw.
    void ForEach(int n, const std::function<void(int)>& job);

    // A batch started on the pool's threads alone, the caller going on: its
    // owner. Finish() runs on the calling thread the parts no thread has
    // begun (all of them when no thread could be started), waits for the
    // others, and throws what a part threw. Destroying the owner without
    // Finish() drops the parts not begun and waits for those running.
    class Batch {
    public:
        Batch(Batch&& other) noexcept : pool_(other.pool_) { other.pool_ = nullptr; }
        Batch& operator=(Batch&&) = delete;
        ~Batch() { Cancel(); }
        void Finish();
        void Cancel() noexcept;

    private:
        friend class WorkerPool;
        explicit Batch(WorkerPool& pool) : pool_(&pool) {}
        WorkerPool* pool_;
    };
    // Runs job(i) for each i in [0, parts), each part once on whichever of
    // the pool's threads takes it first. One batch at a time: the owner of
    // the last must have ended it.
    [[nodiscard]] Batch Start(int parts, std::function<void(int)> job);

    int Threads() const { return threads_; }
    // A waiter of the kind the pool's threads use, for work shared with them.
    std::unique_ptr<Waiter> NewWaiter() const { return makeWaiter_(); }

private:
    struct Shared;
    const int threads_;
    const WaiterMaker makeWaiter_;
    const std::shared_ptr<Shared> shared_;
    std::thread starter_;   // unless left
};
