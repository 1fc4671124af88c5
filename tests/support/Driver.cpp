#include "Driver.h"

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "../probe/ProbeFiles.h"
#include "core/MessageText.h"
#include "settings/SettingsTable.h"

namespace {

// `folder` in its extended form, so that folders too long for the ordinary
// one go too.
void DeleteTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(path + L"\\");
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

void MakeFolders(const std::wstring& path)
{
    for (std::size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\')
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

// CreateProcess takes no program path of MAX_PATH characters or more; the
// system's own process creation below it takes a path of any length.
struct NtString {
    USHORT length;
    USHORT maximumLength;
    PWSTR buffer;
};
struct NtProcessInformation {
    ULONG length;
    HANDLE process;
    HANDLE thread;
    HANDLE clientProcess;
    HANDLE clientThread;
    BYTE image[256];
};
using CreateParametersFn = LONG(NTAPI*)(void**, const NtString*, const NtString*, const NtString*, const NtString*,
                                        void*, const NtString*, const NtString*, const NtString*, const NtString*,
                                        ULONG);
using DestroyParametersFn = LONG(NTAPI*)(void*);
using CreateUserProcessFn = LONG(NTAPI*)(NtString*, ULONG, void*, void*, void*, HANDLE, BOOLEAN, HANDLE, HANDLE,
                                         NtProcessInformation*);

NtString Counted(std::wstring& text)
{
    return {static_cast<USHORT>(text.size() * sizeof(wchar_t)), static_cast<USHORT>(text.size() * sizeof(wchar_t)),
            text.data()};
}

bool StartWithAnyPathLength(std::wstring exe, std::wstring line, std::wstring folder, HANDLE* process, DWORD* pid)
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto createParameters = reinterpret_cast<CreateParametersFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlCreateProcessParametersEx")));
    auto destroyParameters = reinterpret_cast<DestroyParametersFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDestroyProcessParameters")));
    auto createProcess = reinterpret_cast<CreateUserProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlCreateUserProcess")));
    if (!createParameters || !destroyParameters || !createProcess)
        return false;
    std::wstring ntPath = L"\\??\\" + exe;
    std::wstring desktop = L"WinSta0\\Default";
    NtString image = Counted(exe), command = Counted(line), current = Counted(folder), desk = Counted(desktop),
             path = Counted(ntPath);
    void* parameters = nullptr;
    if (createParameters(&parameters, &image, nullptr, &current, &command, nullptr, nullptr, &desk, nullptr, nullptr,
                         0) != 0)
        return false;
    NtProcessInformation info{sizeof(info)};
    const LONG status = createProcess(&path, 0, parameters, nullptr, nullptr, nullptr, FALSE, nullptr, nullptr, &info);
    destroyParameters(parameters);
    if (status != 0)
        return false;
    ResumeThread(info.thread);
    CloseHandle(info.thread);
    *process = info.process;
    *pid = GetProcessId(info.process);
    return true;
}

struct FindState {
    DWORD pid;
    const wchar_t* className;
    HWND found;
};

}  // namespace

// Every key with its default, in the order the program writes them.
extern const std::string kDefaults = [] {
    const stdconfig defaults = DefaultSettings();
    std::string text = "[Config]\r\n";
    for (const SettingRow& row : kSettingRows) {
        const std::wstring line = std::wstring(row.key) + L"=" + FileValue(row, defaults) + L"\r\n";
        const int n = WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string ansi(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), ansi.data(), n, nullptr, nullptr);
        text += ansi;
    }
    return text;
}();

std::string DefaultsFile() { return UnicodeFile(Widen(kDefaults)); }

std::string UnicodeFile(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

std::wstring ConfigText(const std::string& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::wstring text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
        return text;
    }
    if (bytes.empty())
        return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::wstring Widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

std::wstring SourceFolder()
{
    wchar_t value[4096];
    DWORD n = GetEnvironmentVariableW(L"VELMORA_SOURCE", value, 4096);
    if (n == 0 || n >= 4096)
        throw std::runtime_error("VELMORA_SOURCE is not set");
    std::wstring path(value, n);
    if (!path.empty() && path[0] == L'/') {
        for (auto& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    if (path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring ReleaseVersion()
{
    std::string text = ReadText(SourceFolder() + L"VERSION");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return Widen(text);
}

std::vector<std::uint8_t> ReadBytes(const std::wstring& path)
{
    // Sharing deletion too: a file that has just been renamed into place is
    // still open with the right to delete it until the mover lets go.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + Narrow(path));
    std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + Narrow(path));
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void WriteText(const std::wstring& path, const std::string& bytes)
{
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string ReadText(const std::wstring& path)
{
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Md5Hex(const std::vector<std::uint8_t>& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    CryptCreateHash(provider, CALG_MD5, 0, 0, &hash);
    CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0);
    BYTE digest[16];
    DWORD size = sizeof(digest);
    CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
    CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (BYTE b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

GameFolder::GameFolder(bool withHl, bool withBackground)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "adhoc";
    for (auto& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    root_ = TestProgramFolder() + L"work\\" + Widen(name) + L"\\";
    DeleteTree(Extended(root_));
    MakeFolders(root_);
    if (withHl)
        WriteBytes(root_ + L"hl.exe", {});
    if (withBackground)
        MakeFolders(Background());
    if (!CopyFileW((TestProgramFolder() + L"Velmora.exe").c_str(), Exe().c_str(), FALSE))
        throw std::runtime_error("cannot copy Velmora.exe");
}

std::wstring Extended(const std::wstring& path)
{
    if (path.rfind(L"\\\\", 0) == 0)
        return path;
    return L"\\\\?\\" + path;
}

std::vector<std::wstring> FolderEntries(const std::wstring& folder, Entries which)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    std::wstring pattern = Extended(folder);
    if (pattern.back() != L'\\')
        pattern += L'\\';
    HANDLE find = FindFirstFileW((pattern + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = data.cFileName;
        const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name != L"." && name != L".." && !(folderEntry && which == Entries::FilesOnly))
            names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring MakeLongFolder(const std::wstring& base, std::size_t length)
{
    std::wstring folder = base;
    for (int level = 1; folder.size() < length; ++level) {
        // Names of 180 characters, the last one making up the length.
        const std::size_t remaining = length - folder.size();
        std::wstring name = L"level" + std::to_wstring(level) + L"-";
        const std::size_t size = remaining <= 201 ? remaining - 1 : 180;
        if (size < name.size())
            throw std::runtime_error("cannot make a folder of that length");
        name.resize(size, L'x');
        folder += name + L"\\";
        if (!CreateDirectoryW(Extended(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a long folder");
    }
    if (folder.size() != length)
        throw std::runtime_error("cannot make a folder of that length");
    return folder;
}

std::wstring GameFolder::Tile(int index) const
{
    static const wchar_t* const names[12] = {
        L"800_1_a_loading", L"800_1_b_loading", L"800_1_c_loading", L"800_1_d_loading",
        L"800_2_a_loading", L"800_2_b_loading", L"800_2_c_loading", L"800_2_d_loading",
        L"800_3_a_loading", L"800_3_b_loading", L"800_3_c_loading", L"800_3_d_loading",
    };
    return Background() + names[index] + L".tga";
}

HeldFile::HeldFile(const std::wstring& path, DWORD share)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (file_ == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + Narrow(path) + " open");
}

HeldFile::~HeldFile()
{
    if (releaser_.joinable())
        releaser_.join();
    Release();
}

void HeldFile::Release()
{
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

void HeldFile::ReleaseAfter(const std::wstring& trigger, std::chrono::milliseconds delay)
{
    releaser_ = std::thread([this, trigger, delay] {
        WaitUntil([&] { return FileExists(trigger); }, std::chrono::seconds(60));
        Sleep(static_cast<DWORD>(delay.count()));
        Release();
    });
}

Velmora::~Velmora()
{
    if (process_) {
        if (Running())
            Kill();
        CloseHandle(process_);
    }
}

void Velmora::Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& workDir)
{
    std::wstring line = L"\"" + exe + L"\"";
    if (!arguments.empty())
        line += L" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION info{};
    std::wstring folder = workDir.empty() ? exe.substr(0, exe.find_last_of(L'\\') + 1) : workDir;
    if (exe.size() >= MAX_PATH) {
        if (!StartWithAnyPathLength(exe, line, folder, &process_, &pid_))
            throw std::runtime_error("cannot start " + Narrow(exe));
        return;
    }
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info))
        throw std::runtime_error("cannot start " + Narrow(exe) + ": error " + std::to_string(GetLastError()));
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
}

bool Velmora::WaitExit(std::chrono::milliseconds timeout)
{
    return WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool Velmora::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

void Velmora::Kill()
{
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
}

HWND Velmora::WaitWindow(const wchar_t* className, std::chrono::milliseconds timeout) const
{
    FindState state{pid_, className, nullptr};
    WaitUntil(
        [&] {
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
    HWND main = MainWindow(timeout);
    if (!main)
        return false;
    return WaitUntil([&] { return WindowText(FindChild(main, L"Static")) == text; }, timeout);
}

MessageBoxInfo ReadMessageBox(HWND dialog)
{
    MessageBoxInfo info;
    info.window = dialog;
    info.caption = WindowText(dialog);
    info.owner = GetWindow(dialog, GW_OWNER);
    HWND text = GetDlgItem(dialog, 0xFFFF);
    info.text = text ? WindowText(text) : std::wstring();
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == L"Button" && IsWindowVisible(child))
            info.buttons.push_back(WindowText(child));
    return info;
}

void PressButton(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Dismiss(HWND box, int button)
{
    PressButton(box, button);
    return WaitUntil([&] { return !IsWindow(box); });
}

void CheckBox(const MessageBoxInfo& shown, const ExpectedBox& expected)
{
    SCOPED_TRACE("the box \"" + Narrow(shown.caption) + "\": " + Narrow(shown.text));
    const std::wstring text = ShortenLongRuns(expected.text);
    if (!text.empty() && text.back() == L' ') {
        EXPECT_EQ(shown.text.substr(0, text.size()), text);
        EXPECT_GT(shown.text.size(), text.size()) << "no reason given";
    } else {
        EXPECT_EQ(shown.text, text);
    }
    EXPECT_EQ(shown.caption, expected.caption);
    if (expected.owner)
        EXPECT_EQ(shown.owner, *expected.owner) << Narrow(ClassOf(shown.owner));
    EXPECT_EQ(shown.buttons.size(), 1u);
    EXPECT_EQ(MessageBoxIcon(shown.window), expected.icon);
}

bool WaitBox(const Velmora& app, const ExpectedBox& expected, MessageBoxInfo& shown, std::chrono::milliseconds timeout)
{
    if (!app.WaitMessageBox(shown, timeout)) {
        ADD_FAILURE() << "no message box came; expected " << Narrow(expected.text);
        return false;
    }
    CheckBox(shown, expected);
    return true;
}

bool ExpectBoxAndPressOk(const Velmora& app, const ExpectedBox& expected, std::chrono::milliseconds timeout)
{
    MessageBoxInfo shown;
    if (!WaitBox(app, expected, shown, timeout))
        return false;
    EXPECT_TRUE(Dismiss(shown.window));
    return true;
}

void Settle(HWND window, std::chrono::milliseconds timeout)
{
    // Sent messages come before posted ones; a few rounds a moment apart let
    // the thread take what was posted before as well.
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &result);
        Sleep(50);
    }
}

void ExpectStaysOpen(const Velmora& app, HWND main)
{
    Settle(main);
    EXPECT_TRUE(IsWindowVisible(main));
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0) << "the window answers no more";
    EXPECT_TRUE(app.Running());
}

bool WaitInteractive(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, L"О программе");
    MessageBoxInfo box;
    if (!app.WaitMessageBox(box)) {
        ADD_FAILURE() << "the menu did not answer";
        return false;
    }
    EXPECT_EQ(box.caption, L"О программе");
    return Dismiss(box.window);
}

namespace {

// An icon as drawn at 32x32 over a background colour, to compare with what a
// window of another process shows on the screen.
std::vector<std::uint32_t> DrawnIcon(HICON icon, std::uint32_t background)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 32;
    bmi.bmiHeader.biHeight = -32;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    if (icon) {
        std::fill(pixels, pixels + 32 * 32, background);
        DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    } else {
        // Read the screen under the window whose handle came as "background".
        HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(background));
        RECT r;
        GetWindowRect(window, &r);
        HDC screen = GetDC(nullptr);
        BitBlt(dc, 0, 0, 32, 32, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    GdiFlush();
    std::vector<std::uint32_t> out(pixels, pixels + 32 * 32);
    for (auto& p : out)
        p &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

}  // namespace

int MessageBoxIcon(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != L"Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON ||
            !IsWindowVisible(child))
            continue;
        if (!SendMessageW(child, STM_GETICON, 0, 0))
            return 0;
        SetForegroundWindow(dialog);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The box repaints in its own time: read the screen until it shows
        // one of the system's icons, or give up on an icon of no kind.
        int found = -1;
        WaitUntil(
            [&] {
                const auto shown = DrawnIcon(nullptr, static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(child)));
                for (auto id : {IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION})
                    if (DrawnIcon(LoadIconW(nullptr, id), shown[0]) == shown) {
                        found = static_cast<int>(reinterpret_cast<ULONG_PTR>(id));
                        return true;
                    }
                return false;
            },
            std::chrono::seconds(2));
        return found;
    }
    return 0;
}

namespace {

struct ProbedItem {
    int depth;
    UINT id;
    UINT state;
    std::wstring caption;
};

// Loads a probe DLL into the process of `pid`, with `input` for it to read
// when there is one, and returns what it wrote.
std::wstring RunProbe(DWORD pid, const wchar_t* probe, const std::wstring& input = L"")
{
    const std::wstring dll = TestProgramFolder() + probe;
    const std::wstring stem = ProbeFileStem(dll, pid);
    const std::wstring result = stem + L".txt";
    DeleteFileW(result.c_str());
    DeleteFileW((stem + L".in").c_str());
    if (!input.empty())
        WriteText(stem + L".in", Narrow(input));
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process)
        throw std::runtime_error("cannot open the process to probe it");
    const std::size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(process, remote, dll.c_str(), bytes, nullptr);
    auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, loadLibrary, remote, 0, nullptr);
    if (thread) {
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
    }
    bool done = WaitUntil([&] { return FileExists(result); }, std::chrono::seconds(10));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!done)
        throw std::runtime_error("the probe " + Narrow(probe) + " did not answer");
    std::wstring text = Widen(ReadText(result));
    DeleteFileW(result.c_str());
    DeleteFileW((stem + L".in").c_str());
    return text;
}

// The tab-separated fields of each line.
std::vector<std::vector<std::wstring>> ProbeLines(const std::wstring& text)
{
    std::vector<std::vector<std::wstring>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(L'\n', pos);
        std::wstring line = text.substr(pos, end - pos);
        pos = end == std::wstring::npos ? text.size() : end + 1;
        std::vector<std::wstring> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find(L'\t', start)) != std::wstring::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(fields);
    }
    return lines;
}

std::vector<ProbedItem> ProbeMenu(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::vector<ProbedItem> items;
    for (const auto& f : ProbeLines(RunProbe(pid, L"MenuProbe.dll"))) {
        if (f.size() < 4)
            continue;
        // The caption is the rest of the line, tabs included.
        std::wstring caption = f[3];
        for (std::size_t i = 4; i < f.size(); ++i)
            caption += L"\t" + f[i];
        items.push_back({std::stoi(f[0]), static_cast<UINT>(std::stoul(f[1])), static_cast<UINT>(std::stoul(f[2])),
                         caption});
    }
    return items;
}

}  // namespace

bool DropFiles(HWND window, const std::vector<std::wstring>& files)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::wstring input = std::to_wstring(reinterpret_cast<ULONG_PTR>(window));
    for (const std::wstring& file : files)
        input += L"\n" + file;
    return RunProbe(pid, L"DropProbe.dll", input) == L"posted";
}

std::vector<std::wstring> ReadListViews(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::vector<std::wstring> items;
    for (const auto& fields : ProbeLines(RunProbe(pid, L"ListProbe.dll",
                                                  std::to_wstring(reinterpret_cast<ULONG_PTR>(window)))))
        items.push_back(fields[0]);
    return items;
}

std::vector<WindowFont> ReadWindowFonts(DWORD pid)
{
    std::vector<WindowFont> fonts;
    for (const auto& f : ProbeLines(RunProbe(pid, L"FontProbe.dll"))) {
        if (f.size() < 5)
            continue;
        fonts.push_back({reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(f[0]))), f[1], std::stoi(f[2]),
                         std::stol(f[3]), f[4]});
    }
    return fonts;
}

std::vector<MenuEntry> ReadMenu(HWND window)
{
    std::vector<MenuEntry> entries;
    for (const ProbedItem& item : ProbeMenu(window)) {
        MenuEntry e;
        e.depth = item.depth;
        e.id = item.id;
        e.enabled = !(item.state & (MFS_DISABLED | MFS_GRAYED));
        std::wstring text = item.caption;
        if (auto tab = text.find(L'\t'); tab != std::wstring::npos) {
            e.shortcut = text.substr(tab + 1);
            text.resize(tab);
        }
        for (wchar_t c : text)
            if (c != L'&')
                e.caption += c;
        entries.push_back(e);
    }
    return entries;
}

MenuItem FindMenuItem(HWND window, const std::wstring& caption)
{
    MenuItem item;
    // Later items win for repeated captions ("Помощь" is a menu and an item):
    // a command item is what callers look for.
    for (const MenuEntry& e : ReadMenu(window))
        if (e.caption == caption && e.depth > 0) {
            item.found = true;
            item.id = e.id;
            item.enabled = e.enabled;
            item.shortcut = e.shortcut;
        }
    return item;
}

void PressKeys(HWND window, std::initializer_list<WORD> keys)
{
    SetForegroundWindow(window);
    WaitUntil([&] { return GetForegroundWindow() == window; }, std::chrono::seconds(3));
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        inputs.push_back(in);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ChooseMenuItem(HWND window, const std::wstring& caption)
{
    MenuItem item = FindMenuItem(window, caption);
    if (!item.found)
        throw std::runtime_error("no menu item " + Narrow(caption));
    if (item.enabled)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}

HWND OpenPictureChooser(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, L"Выбрать картинку");
    return app.WaitWindow(L"#32770");
}

ScreenDpiScope::ScreenDpiScope(DWORD dpi)
{
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    DWORD size = sizeof(old_);
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
}

ScreenDpiScope::~ScreenDpiScope()
{
    if (had_)
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
    else
        RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
}

std::wstring WindowText(HWND window)
{
    if (!window)
        return {};
    wchar_t buffer[8192];
    // WM_GETTEXT works across processes for any window class.
    LRESULT n = SendMessageW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256];
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(n));
}

HWND FindChild(HWND parent, const wchar_t* className, int index)
{
    HWND child = nullptr;
    for (int i = 0; i <= index; ++i) {
        child = FindWindowExW(parent, child, className, nullptr);
        if (!child)
            return nullptr;
    }
    return child;
}
