#pragma once
#include <windows.h>

#include <exception>
#include <string>

#include "core/AppError.h"

// The application title: the main window's caption, its taskbar text and the
// caption of plain messages and error reports.
extern std::wstring ApplicationTitle;

// Every message box of the program. A box is as wide as the longest run of
// its text that it cannot break, so runs such as deep paths are shortened in
// the middle, keeping their beginning and their end: the box stays on the
// screen.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// The default error report: an error box owned by `owner`, the window that
// asks, with the full-stop rule applied. The owner is passed, never taken from
// the active window: a program in the background has none, and an unowned box
// could hide behind other windows while the window that asks stays usable.
void ShowErrorReport(HWND owner, const std::wstring& message);

// A plain message owned by `owner`: the title as caption, no icon, one OK button.
void ShowPlainMessage(HWND owner, const std::wstring& text);

// The exception firewall of every handler: nothing unwinds into user32. The
// error report is owned by `owner`, the window whose handler runs.
template <typename F>
void Guarded(HWND owner, F&& handler)
{
    try {
        handler();
    } catch (...) {
        ShowErrorReport(owner, FailureMessage(std::current_exception()));
    }
}

// The message loop and its nested forms. Terminate() is the request to quit:
// every loop, nested ones included, returns once it is set.
void ProcessMessages();
void RunMessageLoop();
void Terminate();

// Keyboard routing for the windows of the program: accelerators of the main
// window, and dialog navigation (Tab, arrows) for forms that have controls.
void SetMainAccelerators(HWND window, HACCEL accelerators);
void RegisterDialogWindow(HWND window);

// Runs a nested loop while `window` is shown modally, with `owner` disabled.
void RunModal(HWND window, HWND owner, const bool& done);

// Pixels at the screen's DPI for a size given at 96 DPI.
int Scale(int pixels);
int ScreenDpi();

// The forms' font, 8 pt. "MS Shell Dlg 2" is the dialog shell font: the system
// maps it to a TrueType face with Cyrillic whatever its locale, where the
// bitmap "MS Sans Serif" of a Western Windows shows Russian as question marks.
constexpr const wchar_t* kFormFontFace = L"MS Shell Dlg 2";
constexpr int kFormFontPoints = 8;
HFONT FormFont();
