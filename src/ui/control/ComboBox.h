#pragma once
#include <cwchar>

#include "ui/control/Window.h"

namespace control {

// A drop-down list.
class ComboBox : public Window {
public:
    using Window::Window;
    void Clear() const { Send(CB_RESETCONTENT); }
    void Add(const std::wstring& item) const { Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())); }
    // The index of the chosen item; CB_ERR for none.
    int Selection() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    void Select(int index) const { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }
    std::wstring Item(int index) const
    {
        const LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
        std::wstring item(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
        item.resize(std::wcslen(item.c_str()));
        return item;
    }
};

}  // namespace control
