#pragma once
// Threads for the parts of one job, started once for all of them: starting
// a thread costs milliseconds on some systems (about 2 ms under Wine, where
// the starting thread waits that long), so they are started from a thread
// of their own while the caller goes on, and each batch of work is shared
// with the calling thread, which gets it done even before any has started.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs job(i) for each i in [0, n) on the pool's threads and the
    // calling one; returns once all have ended. `job` must not throw.
    void ForEach(int n, const std::function<void(int)>& job);

    // Runs job() once on each of the pool's threads, the calling thread
    // going on; Join waits for those that began and drops the rest.
    void OnEach(const std::function<void()>& job);
    void Join();

    int Threads() const { return threads_; }

private:
    void Work();
    void Start(int count);
    bool TakeOne(std::unique_lock<std::mutex>& lock, bool caller);

    const int threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void(int)> job_;
    int count_ = 0;          // of the current batch
    int next_ = 0;
    int ended_ = 0;
    bool callerTakes_ = false;
    bool quit_ = false;
    std::thread starter_;
};
