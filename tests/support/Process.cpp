/*
 * Starts the program, watches it from outside through its process handle and its windows, and ends
 * it. Start sets the handle and the process id on which the other Velmora methods rely, so it has
 * to come first. Windows are found by process id and class in WaitWindow, and the message box
 * methods build on that. The free functions combine these steps into checks, and ScreenDpiScope
 * changes a registry value of the current user for as long as it lives.
 */
#include "Process.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Menus.h"
#include "Text.h"
#include "Window.h"

namespace {

// CreateProcess takes no program path of MAX_PATH characters or more; the
// system's own process creation below it takes a path of any length.
struct NtString {
    // Both lengths count bytes, not characters, and their type limits a string to 65535 bytes.
    USHORT length;
    USHORT maximumLength;
    PWSTR buffer;
};
// The caller fills in length before the call; the call fills in the rest.
struct NtProcessInformation {
    ULONG length;
    HANDLE process;
    HANDLE thread;
    HANDLE clientProcess;
    HANDLE clientThread;
    // Room for details that the call writes and nothing here reads.
    BYTE image[256];
};
using CreateParametersFn = LONG(NTAPI*)(void**, const NtString*, const NtString*, const NtString*, const NtString*,
                                        void*, const NtString*, const NtString*, const NtString*, const NtString*,
                                        ULONG);
using DestroyParametersFn = LONG(NTAPI*)(void*);
using CreateUserProcessFn = LONG(NTAPI*)(NtString*, ULONG, void*, void*, void*, HANDLE, BOOLEAN, HANDLE, HANDLE,
                                         NtProcessInformation*);

// The result points into text, which must outlive it and must not be changed meanwhile. The
// terminator is not counted: ten characters give 20.
NtString Counted(std::wstring& text)
{
    return {static_cast<USHORT>(text.size() * sizeof(wchar_t)), static_cast<USHORT>(text.size() * sizeof(wchar_t)),
            text.data()};
}

// The process started, or an empty handle.
KernelHandle StartWithAnyPathLength(std::wstring exe, std::wstring line, std::wstring folder)
{
    // These functions are looked up at run time. If one is not found, the empty handle makes Start
    // throw.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto createParameters = reinterpret_cast<CreateParametersFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlCreateProcessParametersEx")));
    auto destroyParameters = reinterpret_cast<DestroyParametersFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDestroyProcessParameters")));
    auto createProcess = reinterpret_cast<CreateUserProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlCreateUserProcess")));
    if (!createParameters || !destroyParameters || !createProcess)
        return KernelHandle();
    // The native call wants a path in the system's own object namespace, which this prefix leads
    // to; the parameters keep the ordinary path.
    std::wstring ntPath = L"\\??\\" + exe;
    std::wstring desktop = L"WinSta0\\Default";
    NtString image = Counted(exe), command = Counted(line), current = Counted(folder), desk = Counted(desktop),
             path = Counted(ntPath);
    void* parameters = nullptr;
    // The null after the current folder's neighbour, the command line, stands for the environment,
    // so the new process gets a copy of this one's.
    if (createParameters(&parameters, &image, nullptr, &current, &command, nullptr, nullptr, &desk, nullptr, nullptr,
                         0) != 0)
        return KernelHandle();
    NtProcessInformation info{sizeof(info)};
    const LONG status = createProcess(&path, 0, parameters, nullptr, nullptr, nullptr, FALSE, nullptr, nullptr, &info);
    // Released before the status is looked at, so that a failed start does not leak them.
    destroyParameters(parameters);
    if (status != 0)
        return KernelHandle();
    KernelHandle process(info.process);
    const KernelHandle thread(info.thread);
    // A process created this way starts suspended, and nothing in it runs until its first thread
    // is resumed.
    ResumeThread(thread.get());
    return process;
}

// Carries the search through EnumWindows, whose callback gets one LPARAM and cannot capture
// anything.
struct FindState {
    DWORD pid;
    const wchar_t* className;
    HWND found;
};

}  // namespace

// The command line is taken by value because CreateProcessW may write into its buffer.
KernelHandle StartProcess(const std::wstring& image, std::wstring line, const std::wstring& folder)
{
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(image.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        throw std::runtime_error("cannot start " + Narrow(image) + ": error " + std::to_string(GetLastError()));
    // The thread handle is not needed, but it has to be owned so that it gets closed; the process
    // handle goes to the caller.
    const KernelHandle thread(info.hThread);
    return KernelHandle(info.hProcess);
}

// A test that stops early leaves no program behind. Running is false when nothing was started, so
// Kill never gets an empty handle here.
Velmora::~Velmora()
{
    if (Running())
        Kill();
}

void Velmora::Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& workDir)
{
    std::wstring line = L"\"" + exe + L"\"";
    if (!arguments.empty())
        line += L" " + arguments;
    // By default the program runs in its own folder. For a path without a backslash, npos + 1 is 0
    // and the folder is empty, which StartProcess turns into the caller's current folder.
    const std::wstring folder = workDir.empty() ? exe.substr(0, exe.find_last_of(L'\\') + 1) : workDir;
    // MAX_PATH is 260 and includes the terminator, so a path of 259 characters still takes the
    // ordinary way.
    process_ = exe.size() >= MAX_PATH ? StartWithAnyPathLength(exe, line, folder) : StartProcess(exe, line, folder);
    if (!process_)
        throw std::runtime_error("cannot start " + Narrow(exe));
    pid_ = GetProcessId(process_.get());
}

HWND Velmora::Open(const std::wstring& exe, const std::wstring& arguments, const std::wstring& workDir)
{
    Start(exe, arguments, workDir);
    if (HWND main = MainWindow())
        return main;
    MessageBoxInfo box;
    // The wait for the main window is over by now, so a box is looked for without further waiting.
    // Its text goes into the exception, as it usually tells why no window came.
    if (WaitMessageBox(box, std::chrono::milliseconds(0)))
        throw std::runtime_error("Velmora showed no main window but the box \"" + Narrow(box.caption) +
                                 "\": " + Narrow(box.text));
    throw std::runtime_error(Running() ? "Velmora showed no main window" : "Velmora ended without a main window");
}

bool Velmora::Close(std::chrono::milliseconds timeout)
{
    HWND main = MainWindow();
    // The message is posted, not sent, so a busy window cannot hold up the test beyond the
    // timeout. Without a main window the result is false.
    return main && PostMessageW(main, WM_CLOSE, 0, 0) && WaitExit(timeout);
}

bool Velmora::WaitExit(std::chrono::milliseconds timeout)
{
    return WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool Velmora::ExpectExit(std::chrono::milliseconds timeout)
{
    if (WaitExit(timeout))
        return true;
    MessageBoxInfo box;
    // A box left open is the likely reason for not ending, so its text is reported. The failure is
    // not fatal, and the caller gets false.
    if (WaitMessageBox(box, std::chrono::milliseconds(0)))
        ADD_FAILURE() << "message box: " << Narrow(box.text);
    else
        ADD_FAILURE() << "the program did not end";
    return false;
}

DWORD Velmora::ExitCode() const
{
    // This value also comes back while the process runs, so the code means something only after
    // the exit.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

bool Velmora::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

void Velmora::Kill()
{
    TerminateProcess(process_.get(), 1);
    // TerminateProcess returns before the process is gone; the wait lets it release its files
    // first.
    WaitForSingleObject(process_.get(), 5000);
}

HWND Velmora::WaitWindow(const wchar_t* className, std::chrono::milliseconds timeout) const
{
    FindState state{pid_, className, nullptr};
    WaitUntil(
        [&] {
            // Each try goes through the top-level windows again. Returning FALSE from the callback
            // stops at the first visible match.
            EnumWindows(
                [](HWND w, LPARAM p) -> BOOL {
                    auto* s = reinterpret_cast<FindState*>(p);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(w, &pid);
                    if (pid == s->pid && IsWindowVisible(w) && ClassOf(w) == s->className) {
                        s->found = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&state));
            return state.found != nullptr;
        },
        timeout);
    return state.found;
}

bool Velmora::WaitMessageBox(MessageBoxInfo& info, std::chrono::milliseconds timeout) const
{
    // This is the class of dialogs in general, so another visible dialog of the process is matched
    // as well.
    HWND box = WaitWindow(L"#32770", timeout);
    if (!box)
        return false;
    // Let the box finish laying out its controls.
    WaitUntil([&] { return GetDlgItem(box, 0xFFFF) != nullptr || FindChild(box, L"Static") != nullptr; },
              std::chrono::seconds(5));
    info = ReadMessageBox(box);
    return true;
}

bool Velmora::HasMessageBox() const { return WaitWindow(L"#32770", std::chrono::milliseconds(0)) != nullptr; }

bool Velmora::WaitStatus(const std::wstring& text, std::chrono::milliseconds timeout) const
{
    // The timeout applies to the window and then again to the text, so the whole wait can take
    // twice as long.
    HWND main = MainWindow(timeout);
    if (!main)
        return false;
    return WaitUntil([&] { return WindowText(FindChild(main, L"Static")) == text; }, timeout);
}

void ExpectStaysOpen(const Velmora& app, HWND main)
{
    // Lets the window settle first, so that a program about to close is not taken for one that
    // stays.
    Settle(main);
    EXPECT_TRUE(IsWindowVisible(main));
    DWORD_PTR result = 0;
    // WM_NULL does nothing, but an answer shows that the window's thread still handles messages. A
    // zero return means failure or no answer within five seconds.
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0) << "the window answers no more";
    EXPECT_TRUE(app.Running());
}

bool WaitInteractive(const Velmora& app, HWND main)
{
    // Opening and closing this box takes the program through a whole round of menu, dialog and
    // input, and leaves it as it was.
    ChooseMenuItem(main, L"О программе");
    MessageBoxInfo box;
    if (!app.WaitMessageBox(box)) {
        ADD_FAILURE() << "the menu did not answer";
        return false;
    }
    EXPECT_EQ(box.caption, L"О программе");
    return Dismiss(box.window);
}

void ExpectSwitchFails(const GameFolder& game, const std::wstring& arguments, const std::wstring& text)
{
    Velmora app;
    app.Start(game, arguments);
    // ASSERT leaves the function at once, and the destructor of app then ends the program.
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {text}));
    EXPECT_NE(app.MainWindow(), nullptr) << "a failed switch leaves the window open";
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(app.Close());
}

ScreenDpiScope::ScreenDpiScope(DWORD dpi)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    key_.reset(key);
    DWORD size = sizeof(old_);
    // had_ tells a value that was absent from one that was 0, which old_ alone could not.
    had_ = RegQueryValueExW(key_.get(), L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExW(key_.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
}

ScreenDpiScope::~ScreenDpiScope()
{
    // A value that did not exist before is deleted, not set to some default, so the user's
    // settings end as they began.
    if (had_)
        RegSetValueExW(key_.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
    else
        RegDeleteValueW(key_.get(), L"LogPixels");
}
