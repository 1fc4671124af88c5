#pragma once
// Threads for the parts of one job, started once for all of them: starting
// a thread costs milliseconds on some systems (about 2 ms under Wine, where
// the starting thread waits that long), so they are started from a thread
// of their own while the caller goes on, and each batch of work is shared
// with the calling thread, which gets it done even before any has started.
// Ending them costs as much, so a pool may leave its threads to end on their
// own once it goes, keeping what they share alive; by default it waits.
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
    // calling one; returns once all have ended. `job` must not throw.
    void ForEach(int n, const std::function<void(int)>& job);

    // Runs job() once on each of the pool's threads, the calling thread
    // going on; Join waits for those that began and drops the rest, Finish
    // runs the rest on the calling thread (all of them when no thread could
    // be started) and waits for all.
    void OnEach(const std::function<void()>& job);
    void Join();
    void Finish();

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
