#pragma once
#include <functional>
#include <string>

#include "core/win/Handles.h"

// Serialises the conversions and restores of one background folder across
// processes: Explorer starts one process per picture when the verb is used on
// several at once, and their tiles must never mix: the folder always ends up
// wholly one picture.
class BackgroundLock {
public:
    explicit BackgroundLock(const std::wstring& folder);
    ~BackgroundLock();
    BackgroundLock(const BackgroundLock&) = delete;
    BackgroundLock& operator=(const BackgroundLock&) = delete;

    // Takes the lock. While another process holds it, `onWait` runs once and
    // `keepWaiting` after every wake-up (it handles the window's messages);
    // when that returns false the wait ends and Acquire returns false.
    bool Acquire(const std::function<void()>& onWait, const std::function<bool()>& keepWaiting);

    // Takes the lock when no other process holds it, without waiting.
    bool TryAcquire();

private:
    KernelHandle mutex_;
    bool held_ = false;
};
