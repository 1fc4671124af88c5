#pragma once
#include "ui/control/Window.h"

namespace control {

class Edit : public Window {
public:
    using Window::Window;
    // At most `length` characters can be typed; 0 lifts the limit.
    void LimitText(int length) const { Send(EM_LIMITTEXT, static_cast<WPARAM>(length)); }
};

}  // namespace control
