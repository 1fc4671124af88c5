#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Driver.h"

// Drives the settings dialog (TForm2) of a running Velmora from outside.

// Opens the dialog through the main window's "Настройки" item and waits for it.
HWND OpenSettings(const Velmora& app, HWND main);
// The input box the program shows (for a preset's name), once its edit
// field is there; null when none appears in time.
HWND WaitInputBox(const Velmora& app);
bool IsChecked(HWND button);
bool IsEnabled(HWND window);
int TrackBarPosition(HWND bar);
int SelectedTab(HWND form);
// The captions of a tab control of the process `pid`, read through its memory.
std::vector<std::wstring> TabCaptions(HWND tabs, DWORD pid, std::vector<RECT>* itemRects = nullptr);
// Clicks a tab as the user does (asynchronous).
void ClickTab(HWND tabs, DWORD pid, int index);
// The page windows that are visible, by identifier.
std::vector<int> VisiblePages(HWND form);
std::vector<std::wstring> ComboItems(HWND combo);
int ComboSelection(HWND combo);
// Clicks a button as the user does (asynchronous).
void Click(HWND button);
// Chooses an item of a drop-down list as the user does (asynchronous).
void ChooseComboItem(HWND combo, int index);
// Sets an edit's text as a paste would (no key filtering).
void SetText(HWND edit, const std::wstring& text);
// Types characters into a control, giving it the focus first with a click.
void Type(HWND control, const std::wstring& text);

enum class CloseWay { Button1, CloseBox, SystemMenu, AltF4 };
// Closes the dialog the given way and waits until it is hidden.
bool CloseSettings(HWND form, CloseWay way);

// The program started in its own game folder, with a configuration file when
// `config` is not empty, and its settings dialog open; the test fails at once
// when the main window does not come (the dialog is null when it does not).
struct SettingsSession {
    GameFolder game;
    Velmora app;
    HWND main = nullptr;
    HWND form = nullptr;

    explicit SettingsSession(const std::wstring& config = L"");
    HWND Item(int id) const { return DialogItem(form, id); }
};
