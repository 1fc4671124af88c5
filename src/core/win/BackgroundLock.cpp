#include "core/win/BackgroundLock.h"

#include <windows.h>

#include "core/AppError.h"
#include "core/LockName.h"
#include "core/win/FileIo.h"
#include "core/win/Paths.h"

std::wstring CanonicalFolder(const std::wstring& folder)
{
    std::wstring path;
    FileHandle handle(CreateFileW(FileSystemPath(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle) {
        path.resize(512);
        for (;;) {
            DWORD n = GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (n == 0) {
                path.clear();
                break;
            }
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(n + 1);
        }
    }
    if (path.empty()) {
        DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
        path.resize(n ? n : 1);
        n = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        path.resize(n < path.size() ? n : 0);
        if (path.empty())
            path = folder;
    }
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    if (!path.empty())
        CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

BackgroundLock::BackgroundLock(const std::wstring& folder)
{
    const std::wstring name = BackgroundLockName(CanonicalFolder(folder));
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
    // A holder that died leaves the mutex abandoned; the tiles it was writing
    // are each whole, so the next run simply goes on.
    HANDLE mutex = mutex_.get();
    DWORD result = WaitForSingleObject(mutex, 0);
    if (result == WAIT_TIMEOUT) {
        onWait();
        for (;;) {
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
