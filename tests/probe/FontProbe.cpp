// Loaded into a running Velmora.exe by the test driver, like MenuProbe. A font
// handle means nothing outside the process that made it, so this reads the
// font of every window of the process from inside and writes one line per
// window to "<this dll>.<pid>.txt": handle, class, control id, the logical
// font's height and face (UTF-8), with an empty face for a window that has no
// font of its own. Then it unloads.
#include <windows.h>

#include <string>

namespace {

HMODULE self = nullptr;

std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void Describe(HWND window, std::string& out)
{
    wchar_t className[128] = {};
    GetClassNameW(window, className, 128);
    LOGFONTW font{};
    if (auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))
        GetObjectW(handle, sizeof(font), &font);
    out += std::to_string(reinterpret_cast<ULONG_PTR>(window)) + "\t" + Utf8(className) + "\t" +
           std::to_string(GetDlgCtrlID(window)) + "\t" + std::to_string(font.lfHeight) + "\t" +
           Utf8(font.lfFaceName) + "\n";
}

BOOL CALLBACK EachChild(HWND window, LPARAM out)
{
    Describe(window, *reinterpret_cast<std::string*>(out));
    return TRUE;
}

BOOL CALLBACK EachTopLevel(HWND window, LPARAM out)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId())
        return TRUE;
    Describe(window, *reinterpret_cast<std::string*>(out));
    EnumChildWindows(window, EachChild, out);
    return TRUE;
}

DWORD WINAPI Probe(void*)
{
    std::string out;
    EnumWindows(EachTopLevel, reinterpret_cast<LPARAM>(&out));
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring file = std::wstring(path, n) + L"." + std::to_wstring(GetCurrentProcessId()) + L".txt";
    std::wstring temp = file + L".new";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(h);
    MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    FreeLibraryAndExitThread(self, 0);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        HANDLE thread = CreateThread(nullptr, 0, Probe, nullptr, 0, nullptr);
        if (thread)
            CloseHandle(thread);
    }
    return TRUE;
}
