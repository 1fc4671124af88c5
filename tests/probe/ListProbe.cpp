// Loaded into a running Velmora.exe by the test driver (CreateRemoteThread on
// LoadLibraryW). A list view hands its items' texts only to its own process,
// so this reads, from inside, every list view below the window the driver
// names (its handle in decimal is the input): one line per item, its text
// (UTF-8).
#include "Probe.h"

#include <commctrl.h>

namespace {

BOOL CALLBACK ReadList(HWND child, LPARAM out)
{
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    if (lstrcmpW(className, WC_LISTVIEWW) != 0)
        return TRUE;
    const int count = static_cast<int>(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(child, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        *reinterpret_cast<std::string*>(out) += probe::Utf8(text) + "\n";
    }
    return TRUE;
}

}  // namespace

std::string ProbeAnswer()
{
    const std::wstring input = probe::Input();
    if (input.empty())
        return {};
    const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(input)));
    std::string out;
    EnumChildWindows(window, ReadList, reinterpret_cast<LPARAM>(&out));
    return out;
}
