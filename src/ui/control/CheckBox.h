#pragma once
#include "ui/control/Window.h"

namespace control {

class CheckBox : public Window {
public:
    using Window::Window;
    bool Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetCheck(bool checked) const { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
};

}  // namespace control
