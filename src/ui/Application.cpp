#include "ui/Application.h"
#include "core/win/Handles.h"

#include <vector>

#include "core/MessageText.h"
#include "text/Texts.h"

std::wstring ApplicationTitle;

namespace {

bool terminated = false;
HWND mainWindow = nullptr;
HACCEL mainAccelerators = nullptr;
std::vector<HWND> dialogWindows;

bool PreTranslate(MSG& msg)
{
    if (mainAccelerators && mainWindow && IsWindowEnabled(mainWindow) &&
        TranslateAcceleratorW(mainWindow, mainAccelerators, &msg))
        return true;
    for (HWND dialog : dialogWindows)
        if (IsWindowVisible(dialog) && IsDialogMessageW(dialog, &msg))
            return true;
    return false;
}

void Dispatch(MSG& msg)
{
    if (PreTranslate(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    // The buttons speak the language of the texts, where Windows has it.
    return MessageBoxExW(owner, ShortenLongRuns(text).c_str(), caption.c_str(), type,
                         LanguageIdentifier(CurrentLanguage()));
}

void ShowErrorReport(HWND owner, const std::wstring& message)
{
    ShowMessageBox(owner, WithFullStop(message), ApplicationTitle, MB_OK | MB_ICONERROR);
}

void ShowPlainMessage(HWND owner, const std::wstring& text)
{
    ShowMessageBox(owner, text, ApplicationTitle, MB_OK);
}

void ProcessMessages()
{
    MSG msg;
    while (!terminated && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated = true;
            break;
        }
        Dispatch(msg);
    }
}

void RunMessageLoop()
{
    MSG msg;
    while (!terminated) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            terminated = true;
            break;
        }
        Dispatch(msg);
    }
}

void Terminate()
{
    if (!terminated) {
        terminated = true;
        PostQuitMessage(0);
    }
}

void SetMainAccelerators(HWND window, HACCEL accelerators)
{
    mainWindow = window;
    mainAccelerators = accelerators;
}

void RegisterDialogWindow(HWND window) { dialogWindows.push_back(window); }

void RunModal(HWND window, HWND owner, const bool& done)
{
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    MSG msg;
    while (!done && !terminated) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            terminated = true;
            break;
        }
        Dispatch(msg);
    }
    // Enable the owner before hiding, so activation goes back to it.
    if (owner)
        EnableWindow(owner, TRUE);
    ShowWindow(window, SW_HIDE);
    if (owner && !terminated)
        SetActiveWindow(owner);
}

int ScreenDpi()
{
    static int dpi = [] {
        WindowDc screen(nullptr);
        const int value = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int Scale(int pixels) { return MulDiv(pixels, ScreenDpi(), 96); }

HFONT FormFont()
{
    static HFONT font = CreateFontW(-MulDiv(kFormFontPoints, ScreenDpi(), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFormFontFace);
    return font;
}
