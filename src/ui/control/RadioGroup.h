#pragma once
#include <windows.h>

#include <utility>
#include <vector>

namespace control {

// The radio buttons of one group in their order; a button's number counts from 1.
class RadioGroup {
public:
    explicit RadioGroup(std::vector<HWND> buttons) : buttons_(std::move(buttons)) {}
    int Count() const { return static_cast<int>(buttons_.size()); }
    // The number of the checked button (of the last, were several checked); 0 for none.
    int Checked() const
    {
        int checked = 0;
        for (int i = 0; i < Count(); ++i)
            if (SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                checked = i + 1;
        return checked;
    }
    // Checks the button `number` and unchecks the others; a number without a
    // button changes nothing.
    void Check(int number) const
    {
        if (number < 1 || number > Count())
            return;
        for (int i = 0; i < Count(); ++i)
            if (i + 1 != number)
                SendMessageW(buttons_[i], BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(buttons_[number - 1], BM_SETCHECK, BST_CHECKED, 0);
    }

private:
    std::vector<HWND> buttons_;
};

}  // namespace control
