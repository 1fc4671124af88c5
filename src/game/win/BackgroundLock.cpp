/*
 * Guards a folder with a named mutex whose name is made from the folder's canonical path. Acquire
 * and TryAcquire record success in held_, and the destructor releases the mutex only then. Windows
 * ties a mutex to the thread that took it, so the lock must be destroyed on that same thread.
 */
#include "game/win/BackgroundLock.h"

#include <windows.h>

#include "core/AppError.h"
#include "core/LockName.h"
#include "core/win/CanonicalPath.h"
#include "core/win/FileIo.h"

BackgroundLock::BackgroundLock(const std::wstring& folder)
{
    const std::wstring name = BackgroundLockName(CanonicalFolder(folder));
    // Created without taking it. When another process made it first, the call opens that same
    // mutex and still succeeds.
    mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_)
        throw AppError(L"Cannot create the lock of the background folder. " + SystemErrorText(GetLastError()));
}

BackgroundLock::~BackgroundLock()
{
    if (held_)
        ReleaseMutex(mutex_.get());
}

bool BackgroundLock::Acquire(const std::function<void()>& onWait, const std::function<bool()>& keepWaiting)
{
    // A mutex counts how often its owner takes it, while the destructor releases once; a second
    // wait would leave it held.
    if (held_)
        return true;
    // A holder that died leaves the mutex abandoned; the tiles it was writing
    // are each whole, so the next run simply goes on.
    HANDLE mutex = mutex_.get();
    DWORD result = WaitForSingleObject(mutex, 0);
    if (result == WAIT_TIMEOUT) {
        onWait();
        for (;;) {
            // With one handle, WAIT_OBJECT_0 + 1 means window input, not the mutex.
            // MWMO_INPUTAVAILABLE also wakes for input that was seen earlier but left in the
            // queue.
            result = MsgWaitForMultipleObjectsEx(1, &mutex, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (result != WAIT_OBJECT_0 + 1)
                break;
            if (!keepWaiting())
                return false;
        }
    }
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED_0)
        throw AppError(L"Cannot take the lock of the background folder. " + SystemErrorText(GetLastError()));
    held_ = true;
    return true;
}

bool BackgroundLock::TryAcquire()
{
    if (!held_) {
        const DWORD result = WaitForSingleObject(mutex_.get(), 0);
        held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
    }
    return held_;
}
