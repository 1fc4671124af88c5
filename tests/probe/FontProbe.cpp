// Loaded into a running Velmora.exe by the test driver, like MenuProbe. A font
// handle means nothing outside the process that made it, so this reads the
// font of every window of the process from inside and writes one line per
// window to "<this dll>.<pid>.txt": handle, class, control id, the logical
// font's height and face (UTF-8), with an empty face for a window that has no
// font of its own. Then it unloads.
#include "Probe.h"

namespace {

using probe::Utf8;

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

}  // namespace

std::string ProbeAnswer()
{
    std::string out;
    EnumWindows(EachTopLevel, reinterpret_cast<LPARAM>(&out));
    return out;
}
