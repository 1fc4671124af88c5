#pragma once
#include <windows.h>

#include <thread>
#include <vector>

// Watches the files the game's background is made of while the main window
// is open: the resource folder with the background folder below it (tiles
// and layout files), and the mod folder itself for liblist.gam. Every change
// there posts `message` to `window`; the window lets a burst of them settle
// before it reads the background again. The thread is owned by the watch:
// its destruction stops the thread and waits for it.
class BackgroundWatch {
public:
    BackgroundWatch(HWND window, UINT message);
    ~BackgroundWatch();
    BackgroundWatch(const BackgroundWatch&) = delete;
    BackgroundWatch& operator=(const BackgroundWatch&) = delete;

private:
    void Run(HWND window, UINT message);

    HANDLE stop_ = nullptr;
    std::vector<HANDLE> changes_;   // change notifications, closed with the watch
    std::thread thread_;
};
