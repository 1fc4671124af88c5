#pragma once
// A lock with one condition to wait on, for threads that hand work to one
// another. The standard library's is the default; a platform may give one
// of its own (under Wine every wait of the standard one is a call to the
// wine server, while the system's slim locks wait in the kernel alone).
#include <memory>

class Waiter {
public:
    virtual ~Waiter() = default;
    // Named as std::mutex's are, for std::unique_lock and std::lock_guard.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // With the lock held: lets it go, sleeps until woken (or for no
    // reason), and takes it again.
    virtual void Wait() = 0;
    virtual void WakeAll() = 0;

    template <class Ready>
    void WaitUntil(Ready ready)
    {
        while (!ready())
            Wait();
    }
};

using WaiterMaker = std::unique_ptr<Waiter> (*)();
std::unique_ptr<Waiter> MakeStandardWaiter();
