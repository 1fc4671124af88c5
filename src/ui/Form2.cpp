#include "ui/Form2.h"

#include "ui/Application.h"

TForm2* Form2 = nullptr;

void TForm2::Create()
{
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    Form2 = this;
    CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Настройки", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                    CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, wc.hInstance, this);
    PlaceCentred(handle_, 459, 283);
}

void TForm2::ShowModal(HWND owner)
{
    SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    done_ = false;
    RunModal(handle_, owner, done_);
}

LRESULT CALLBACK TForm2::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TForm2*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TForm2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TForm2::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        done_ = true;
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}
