#pragma once
#include <windows.h>

#include <string>

class Velmora;

// The open-picture dialog, the system's own, driven as the user drives it.

// Opens the dialog through the main window's menu and waits for it; null
// when it does not appear in time.
HWND OpenPictureChooser(const Velmora& app, HWND main);
// The file name box: the old dialog's edit or the Explorer dialog's combo box.
HWND FileNameBox(HWND dialog);
// Types a name into the file name box and presses Open.
void OpenTyped(HWND dialog, const std::wstring& name);
