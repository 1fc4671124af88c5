#include "Window.h"

std::wstring WindowText(HWND window)
{
    if (!window)
        return {};
    wchar_t buffer[8192];
    // WM_GETTEXT works across processes for any window class.
    LRESULT n = SendMessageW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256];
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(n));
}

HWND FindChild(HWND parent, const wchar_t* className, int index)
{
    HWND child = nullptr;
    for (int i = 0; i <= index; ++i) {
        child = FindWindowExW(parent, child, className, nullptr);
        if (!child)
            return nullptr;
    }
    return child;
}

HWND DialogItem(HWND dialog, int id)
{
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetDlgCtrlID(child) != s->id)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Settle(HWND window, std::chrono::milliseconds timeout)
{
    // Sent messages come before posted ones; a few rounds a moment apart let
    // the thread take what was posted before as well.
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &result);
        Sleep(50);
    }
}
