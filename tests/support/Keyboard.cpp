#include "Keyboard.h"

#include <vector>

#include "Window.h"

void PressKeys(HWND window, std::initializer_list<WORD> keys)
{
    SetForegroundWindow(window);
    WaitUntil([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(3));
    const auto key = [](WORD code, DWORD flags) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = code;
        in.ki.dwFlags = flags;
        return in;
    };
    std::vector<INPUT> inputs;
    for (WORD code : keys)
        inputs.push_back(key(code, 0));
    for (auto it = keys.end(); it != keys.begin();)
        inputs.push_back(key(*--it, KEYEVENTF_KEYUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
