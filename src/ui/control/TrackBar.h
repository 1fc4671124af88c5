#pragma once
#include <commctrl.h>

#include "ui/control/Window.h"

namespace control {

class TrackBar : public Window {
public:
    using Window::Window;
    void SetRange(int min, int max) const
    {
        Send(TBM_SETRANGEMIN, FALSE, min);
        Send(TBM_SETRANGEMAX, FALSE, max);
    }
    int Min() const { return static_cast<int>(Send(TBM_GETRANGEMIN)); }
    int Max() const { return static_cast<int>(Send(TBM_GETRANGEMAX)); }
    int Position() const { return static_cast<int>(Send(TBM_GETPOS)); }
    void SetPosition(int position) const { Send(TBM_SETPOS, TRUE, position); }
};

}  // namespace control
