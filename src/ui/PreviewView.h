#pragma once
#include <windows.h>

#include <functional>

#include "decode/Image.h"

// A view of the settings dialog's preview: shows one canvas, drawn for it
// at its own pixel size, in the middle of the control, framed. While
// dragging is on, the player can drag the picture with the mouse; the view
// reports how far it has been moved from where the drag began.
class PreviewView {
public:
    static constexpr const wchar_t* kClassName = L"TVelmoraPreview";
    static void Register();

    void Attach(HWND window);
    HWND Handle() const { return window_; }
    // The client area, the largest canvas the view can show.
    SIZE Room() const;
    void Show(Image canvas);
    void Clear();
    void AllowDrag(bool allowed) { dragAllowed_ = allowed; }

    std::function<void()> dragStarted;
    std::function<void(int dx, int dy)> dragged;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    RECT ImageRect() const;

    HWND window_ = nullptr;
    Image canvas_;
    bool dragAllowed_ = false;
    bool dragging_ = false;
    POINT dragFrom_{};
};
