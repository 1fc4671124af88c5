#include "ui/FormDef.h"

#include "ui/Application.h"
#include "core/win/Handles.h"
#include "ui/control/Window.h"

void FormControls::Create(HWND form, const ControlDef* defs, std::size_t count, HFONT font)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ControlDef& d = defs[i];
        HWND parent = d.parent ? Find(d.parent) : form;
        if (!parent)
            parent = form;
        HWND control = CreateWindowExW(d.exStyle, d.className, d.caption ? d.caption : L"", d.style | WS_CHILD,
                                       Scale(d.left), Scale(d.top), Scale(d.width), Scale(d.height), parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id)),
                                       GetModuleHandleW(nullptr), nullptr);
        if (font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        controls_.emplace_back(d.name, control);
    }
}

void FormControls::ShowLanguage(const ControlDef* defs, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i) {
        const ControlDef& d = defs[i];
        if (!d.caption.Translated())
            continue;
        HWND control = Find(d.name);
        SetWindowTextW(control, d.caption);
        if (d.width == 0)
            SizeLabelToText(control);
    }
}

HWND FormControls::Find(const std::wstring& name) const
{
    for (const auto& [controlName, window] : controls_)
        if (CompareStringOrdinal(controlName.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
            return window;
    return nullptr;
}

void PlaceCentred(HWND window, int clientWidth, int clientHeight)
{
    RECT rect{0, 0, Scale(clientWidth), Scale(clientHeight)};
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectEx(&rect, style, GetMenu(window) != nullptr, exStyle);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // A menu bar that wraps makes the client area shorter than asked: grow to fit.
    RECT client;
    GetClientRect(window, &client);
    if (client.bottom < Scale(clientHeight))
        height += Scale(clientHeight) - client.bottom;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left + (work.right - work.left - width) / 2;
    int y = work.top + (work.bottom - work.top - height) / 2;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SizeLabelToText(HWND label)
{
    const std::wstring text = control::Window(label).Text();
    RECT rect{0, 0, 0, 0};
    {
        WindowDc dc(label);
        SelectObjectScope font(dc.get(), FormFont());
        DrawTextW(dc.get(), text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    // A little slack: the static control may draw a trailing dot a pixel wider.
    SetWindowPos(label, nullptr, 0, 0, rect.right + Scale(4), rect.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RegisterFormClass(const wchar_t* className, WNDPROC proc, HICON icon, HICON smallIcon)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}
