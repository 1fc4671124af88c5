#pragma once
#include <windows.h>

#include "ui/FormDef.h"

// The settings dialog: created hidden at start-up, shown modally by the
// main window's "Настройки" command.
class TForm2 {
public:
    static constexpr const wchar_t* kClassName = L"TForm2";

    void Create();
    void ShowModal(HWND owner);
    HWND Handle() const { return handle_; }

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    FormControls controls_;
    bool done_ = true;
};

extern TForm2* Form2;
