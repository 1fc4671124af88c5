#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class Velmora;

// The message boxes of a running program: read, checked and answered.

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    std::vector<std::wstring> buttons;
};

// Reads the parts of a message box: caption, text, owner and button captions.
MessageBoxInfo ReadMessageBox(HWND dialog);
// Presses a message box button by its identifier (IDOK, IDYES, IDNO...).
void PressButton(HWND dialog, int id);
// The icon a message box shows: IDI_ERROR, IDI_QUESTION... as their ids, 0 when none.
int MessageBoxIcon(HWND dialog);
inline const int kErrorIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_ERROR));
inline const int kQuestionIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_QUESTION));
inline const int kInformationIcon = static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_INFORMATION));
constexpr int kNoIcon = 0;

// A box of the program with one OK button: by default the error report that
// every failure ends in. `text` is the program's message; the box shows it
// with long unbroken runs shortened as every message box does, and a text
// that ends in a blank is only the start of what is shown, the system's
// reason following it.
struct ExpectedBox {
    std::wstring text;
    std::wstring caption = L"CS Velmora";
    int icon = kErrorIcon;
    std::optional<HWND> owner;   // compared when set, nullptr included
};
// Checks a box that is up against `expected`.
void CheckBox(const MessageBoxInfo& shown, const ExpectedBox& expected);
// Waits for a message box of the process and checks it; the box stays up.
// False, the test failed, when none comes.
bool WaitBox(const Velmora& app, const ExpectedBox& expected, MessageBoxInfo& shown,
             std::chrono::milliseconds timeout = std::chrono::seconds(60));
// Presses a button of a box, OK unless told otherwise, and waits until the
// box has gone.
bool Dismiss(HWND box, int button = IDOK);
// Both: the box is checked and answered with OK. False when none came.
bool ExpectBoxAndPressOk(const Velmora& app, const ExpectedBox& expected,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
