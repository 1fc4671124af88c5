#pragma once
#include <windows.h>

#include <string>

namespace control {

// A control of a form: its handle and the calls every kind of control shares.
class Window {
public:
    explicit Window(HWND window = nullptr) : window_(window) {}
    HWND Handle() const { return window_; }
    int Id() const { return GetDlgCtrlID(window_); }
    void Enable(bool enabled) const { EnableWindow(window_, enabled); }
    void SetText(const std::wstring& text) const { SetWindowTextW(window_, text.c_str()); }
    std::wstring Text() const
    {
        const int length = GetWindowTextLengthW(window_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int got = GetWindowTextW(window_, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        return text;
    }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(window_, message, wParam, lParam);
    }

private:
    HWND window_;
};

}  // namespace control
