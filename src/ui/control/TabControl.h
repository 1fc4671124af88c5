/*
 * Wraps the tab control messages in typed calls; captions and the active tab are kept by the
 * control.
 */
#pragma once
#include <commctrl.h>

#include "ui/control/Window.h"

namespace control {

class TabControl : public Window {
public:
    using Window::Window;
    void Insert(int index, const wchar_t* caption) const
    {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The cast is needed because TCITEMW also serves for reading captions back; here the
        // control only reads the text.
        item.pszText = const_cast<wchar_t*>(caption);
        Send(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    void SetCaption(int index, const wchar_t* caption) const
    {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(caption);
        Send(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // The index of the active tab; -1 for none.
    int Selection() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
    // Sends no TCN_SELCHANGE, so the caller has to switch the page itself.
    void Select(int index) const { Send(TCM_SETCURSEL, static_cast<WPARAM>(index)); }
    // Where the pages go, in the control's client coordinates.
    RECT DisplayRect() const
    {
        RECT display;
        GetClientRect(Handle(), &display);
        // FALSE turns the client rectangle into the area left below the tabs; TRUE would compute
        // the reverse.
        Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        return display;
    }
};

}  // namespace control
