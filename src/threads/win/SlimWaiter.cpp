/*
 * Implements Waiter with a Windows slim lock and condition variable.
 */
#include "threads/win/SlimWaiter.h"

#include <windows.h>

namespace {

class SlimWaiter final : public Waiter {
public:
    void lock() override { AcquireSRWLockExclusive(&lock_); }
    void unlock() override { ReleaseSRWLockExclusive(&lock_); }
    // INFINITE means no time limit, and the flags value 0 says the lock is held exclusively, as
    // lock() takes it.
    void Wait() override { SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0); }
    void WakeAll() override { WakeAllConditionVariable(&changed_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
};

}  // namespace

std::unique_ptr<Waiter> MakeSlimWaiter()
{
    return std::make_unique<SlimWaiter>();
}
