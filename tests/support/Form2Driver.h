#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Driver.h"

// Drives the settings dialog (TForm2) of a running Velmora from outside.

// Opens the dialog through the main window's "Настройки" item and waits for it.
HWND OpenSettings(const Velmora& app, HWND main);
// The main window of a program just started and its settings dialog, opened
// through the menu; the dialog is null when either does not appear in time.
struct MainAndSettingsWindows {
    HWND main = nullptr;
    HWND form = nullptr;
};
MainAndSettingsWindows MainAndSettings(const Velmora& app);
// The input box the program shows (for a preset's name), once its edit
// field is there; null when none appears in time.
HWND WaitInputBox(const Velmora& app);
// A control of the dialog by its identifier, searched through the tab pages.
HWND DialogItem(HWND form, int id);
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

// Closes the main window and waits for the program to end, so that the
// configuration file holds the run's settings.
bool CloseMain(Velmora& app, HWND main);

// Text of the configuration file. It is written as a user's file would be:
// in the ANSI code page when the text fits it (a file of an earlier version),
// in UTF-16 otherwise (as the program makes files); it is read either way.
void WriteConfig(const GameFolder& game, const std::wstring& text);
std::wstring ReadConfig(const GameFolder& game);
// The value of key=... in a section of the file, or "<none>".
std::wstring ConfigValue(const std::wstring& config, const std::wstring& section, const std::wstring& key);
// The section names in file order.
std::vector<std::wstring> ConfigSections(const std::wstring& config);

// The program started in its own game folder, with a configuration file when
// `config` is not empty, and its settings dialog open.
struct SettingsSession {
    GameFolder game;
    Velmora app;
    HWND main = nullptr;
    HWND form = nullptr;

    explicit SettingsSession(const std::wstring& config = L"");
    HWND Item(int id) const { return DialogItem(form, id); }
};
