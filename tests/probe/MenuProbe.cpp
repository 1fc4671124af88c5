// Loaded into a running Velmora.exe by the test driver (CreateRemoteThread on
// LoadLibraryW). Menus live in the process that owns them, so this reads the
// main window's menu from inside and writes it to "<this dll>.<pid>.txt",
// one line per item: depth, id, state flags, caption (UTF-8). Then it unloads.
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

void Dump(HMENU menu, int depth, std::string& out)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[512] = {};
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
        mii.dwTypeData = buffer;
        mii.cch = 511;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii);
        std::wstring caption = (mii.fType & MFT_SEPARATOR) ? L"-" : buffer;
        out += std::to_string(depth) + "\t" + std::to_string(mii.wID) + "\t" + std::to_string(mii.fState) + "\t" +
               Utf8(caption) + "\n";
        if (mii.hSubMenu)
            Dump(mii.hSubMenu, depth + 1, out);
    }
}

DWORD WINAPI Probe(void*)
{
    HWND main = FindWindowW(L"TForm1", nullptr);
    DWORD pid = 0;
    // Only our own process's main window.
    for (HWND w = main; w; w = FindWindowExW(nullptr, w, L"TForm1", nullptr)) {
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId()) {
            main = w;
            break;
        }
    }
    std::string out;
    if (main && GetMenu(main))
        Dump(GetMenu(main), 0, out);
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
