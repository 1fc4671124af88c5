#pragma once
#include <windows.h>

#include <chrono>
#include <string>

#include "Files.h"
#include "MessageBoxes.h"
#include "core/win/Handles.h"

// The program's process from outside, as a user starts, watches and closes
// it.

// Starts `image` with the whole command line `line` in `folder` (the test's
// own when empty) and hands back its process; throws when it cannot start.
KernelHandle StartProcess(const std::wstring& image, std::wstring line, const std::wstring& folder);

class Velmora {
public:
    Velmora() = default;
    ~Velmora();
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    // Starts exe with the given argument text (appended after the quoted path).
    void Start(const std::wstring& exe, const std::wstring& arguments = L"", const std::wstring& workDir = L"");
    void Start(const GameFolder& folder, const std::wstring& arguments = L"") { Start(folder.Exe(), arguments); }
    // Starts the program and waits for its main window, which it returns.
    // When none comes the test fails at once, through an exception that says
    // what the program shows instead: a box, or nothing because it ended.
    HWND Open(const std::wstring& exe, const std::wstring& arguments = L"", const std::wstring& workDir = L"");
    HWND Open(const GameFolder& folder, const std::wstring& arguments = L"") { return Open(folder.Exe(), arguments); }
    // Closes the main window as its close box does and waits for the end.
    bool Close(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    DWORD Pid() const { return pid_; }
    bool WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // WaitExit that fails the test when the program does not end, with the
    // text of the message box that holds it up, if there is one.
    bool ExpectExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    DWORD ExitCode() const;
    bool Running() const;
    void Kill();

    // The first visible top-level window of the given class, or null on timeout.
    HWND WaitWindow(const wchar_t* className, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    HWND MainWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const { return WaitWindow(L"TForm1", timeout); }
    // Waits for a message box (a #32770 dialog) of the process.
    bool WaitMessageBox(MessageBoxInfo& info, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool HasMessageBox() const;
    // Waits until the main window's status line reads `text`.
    bool WaitStatus(const std::wstring& text, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    KernelHandle process_;
    DWORD pid_ = 0;
};

// Checks that the program stays open: once its thread is back in its message
// loop, the main window is still shown and still answers. A program on its way
// out hides its window before that, or leaves its loop and answers no more.
void ExpectStaysOpen(const Velmora& app, HWND main);
// The main window shows before its activation step (the load, a switch) has
// run; a menu command is handled only by the message loop after it. Opens the
// about box through the menu and closes it again; false when it did not come.
bool WaitInteractive(const Velmora& app, HWND main);

// A switch whose action fails: the program shows the default error report
// with `text`, answered here with OK, and stays open as an interactive run,
// closed here.
void ExpectSwitchFails(const GameFolder& game, const std::wstring& arguments, const std::wstring& text);

// Sets the screen DPI that programs started from now on see (Wine reads
// HKCU\Control Panel\Desktop LogPixels when a process starts), and puts the
// previous setting back at the end of the scope.
class ScreenDpiScope {
public:
    explicit ScreenDpiScope(DWORD dpi);
    ~ScreenDpiScope();
    ScreenDpiScope(const ScreenDpiScope&) = delete;
    ScreenDpiScope& operator=(const ScreenDpiScope&) = delete;

private:
    RegKey key_;
    DWORD old_ = 0;
    bool had_ = false;
};
