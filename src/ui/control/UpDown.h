#pragma once
#include <commctrl.h>

#include "ui/control/Window.h"

namespace control {

// The arrows of a spin edit.
class UpDown : public Window {
public:
    using Window::Window;
    void SetBuddy(HWND edit) const { Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit)); }
    void SetRange(int min, int max) const { Send(UDM_SETRANGE32, static_cast<WPARAM>(min), max); }
    void SetPosition(int position) const { Send(UDM_SETPOS32, 0, position); }
};

}  // namespace control
