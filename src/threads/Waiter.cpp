/*
 * Implements Waiter with a standard mutex and condition variable, reached only through
 * MakeStandardWaiter.
 */
#include "threads/Waiter.h"

#include <condition_variable>
#include <mutex>

namespace {

class StandardWaiter final : public Waiter {
public:
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    void Wait() override
    {
        // The caller already holds mutex_, so it is adopted here, not locked again.
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        changed_.wait(held);
        // Without this, held's destructor would unlock the caller's mutex.
        held.release();
    }
    void WakeAll() override { changed_.notify_all(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

std::unique_ptr<Waiter> MakeStandardWaiter()
{
    return std::make_unique<StandardWaiter>();
}
