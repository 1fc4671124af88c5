// Loaded into a running Velmora.exe by the test driver (CreateRemoteThread on
// LoadLibraryW). Menus live in the process that owns them, so this reads the
// main window's menu from inside and writes it to "<this dll>.<pid>.txt",
// one line per item: depth, id, state flags, caption (UTF-8). Then it unloads.
#include "Probe.h"

namespace {

using probe::Utf8;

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

}  // namespace

std::string ProbeAnswer()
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
    return out;
}
