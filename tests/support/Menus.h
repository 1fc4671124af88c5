#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The menu bar of the program's main window, read from inside its process
// (a menu is not readable across processes under Wine) and used as the user
// uses it.

// Menu items found by caption, the text before the tab; "&" is ignored.
struct MenuItem {
    bool found = false;
    UINT id = 0;
    bool enabled = false;
    std::wstring shortcut;    // the text after the tab
};
MenuItem FindMenuItem(HWND window, const std::wstring& caption);
// The whole menu bar in order; depth 0 are the menus of the bar, separators read "-".
struct MenuEntry {
    int depth = 0;
    UINT id = 0;
    bool enabled = false;
    std::wstring caption;
    std::wstring shortcut;
    std::wstring marked;    // the caption with its access key marks ("&")
};
std::vector<MenuEntry> ReadMenu(HWND window);
// Chooses a menu item as the user does (a greyed item does nothing); asynchronous.
void ChooseMenuItem(HWND window, const std::wstring& caption);
