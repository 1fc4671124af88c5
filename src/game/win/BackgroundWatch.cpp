/*
 * A thread waits on folder change handles and posts a message to the window at each change. The
 * handles are set up before the thread starts and closed only after it has ended, so the two sides
 * share them without a lock.
 */
#include "game/win/BackgroundWatch.h"

#include "core/win/Paths.h"

namespace {

constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

BackgroundWatch::BackgroundWatch(HWND window, UINT message)
{
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!stop_)
        return;
    // A folder that is not there is not watched; the background is read
    // again at each change the program makes all the same.
    const struct {
        std::wstring folder;
        BOOL subtree;
    } folders[] = {{ResourceFolder(), TRUE}, {ProgramFolder() + L"CSTRIKE\\", FALSE}};
    for (const auto& watched : folders) {
        const HANDLE change = FindFirstChangeNotificationW(FileSystemPath(watched.folder).c_str(), watched.subtree, kWatched);
        if (change != INVALID_HANDLE_VALUE)
            changes_.push_back(change);
    }
    // The thread is never started here, so the destructor finds it not joinable and skips the
    // join.
    if (changes_.empty())
        return;
    thread_ = std::thread([this, window, message] { Run(window, message); });
}

BackgroundWatch::~BackgroundWatch()
{
    // The order matters: signal, join, then close, because Run may be waiting on these handles
    // until it returns.
    if (stop_)
        SetEvent(stop_);
    if (thread_.joinable())
        thread_.join();
    for (const HANDLE change : changes_)
        FindCloseChangeNotification(change);
    if (stop_)
        CloseHandle(stop_);
}

void BackgroundWatch::Run(HWND window, UINT message)
{
    // The stop event comes first because the wait reports the lowest signalled index, so stopping
    // wins over a pending change.
    std::vector<HANDLE> handles{stop_};
    handles.insert(handles.end(), changes_.begin(), changes_.end());
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        // Index 0 is the stop event, and WAIT_FAILED lies above the range; both end the thread.
        if (woken <= WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + handles.size())
            return;
        PostMessageW(window, message, 0, 0);
        // A change handle must be rearmed before it is waited on again.
        if (!FindNextChangeNotification(handles[woken - WAIT_OBJECT_0]))
            return;
    }
}
