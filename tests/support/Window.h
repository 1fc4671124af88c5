#pragma once
#include <windows.h>

#include <chrono>
#include <string>

// Windows of another process, read and waited for from outside.

std::wstring WindowText(HWND window);
std::wstring ClassOf(HWND window);
HWND FindChild(HWND parent, const wchar_t* className, int index = 0);
// A control of a dialog by its identifier, searched through all its
// descendants (the tab pages of the settings, the parts of the open dialog).
HWND DialogItem(HWND dialog, int id);

// Polls `condition` until it holds or the timeout passes.
template <typename F>
bool WaitUntil(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        Sleep(20);
    }
}

// Waits until the thread of `window` has handled what was posted to it so far
// and waits for input again: a sent message is answered only when the thread
// is back in a message loop, the program's own or that of a box it shows.
void Settle(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(60));
