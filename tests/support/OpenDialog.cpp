#include "OpenDialog.h"

#include <gtest/gtest.h>

#include "Menus.h"
#include "Process.h"
#include "Window.h"

HWND OpenPictureChooser(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, L"Выбрать картинку");
    return app.WaitWindow(L"#32770");
}

HWND FileNameBox(HWND dialog)
{
    if (HWND edit = DialogItem(dialog, 0x480))   // edt1
        return edit;
    return DialogItem(dialog, 0x47c);             // cmb13
}

void OpenTyped(HWND dialog, const std::wstring& name)
{
    HWND box = FileNameBox(dialog);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
