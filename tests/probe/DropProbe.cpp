// Loaded into a running Velmora.exe by the test driver (CreateRemoteThread on
// LoadLibraryW). Files dropped from Explorer arrive as WM_DROPFILES with a
// memory handle of the receiving process, which no other process can make, so
// this builds the drop in here as the system does (a DROPFILES header, the
// wide names each ending in a zero, one more zero) and posts it to the window
// the driver names. Its input: the window's handle in decimal on the first
// line, then one file name a line. It answers "posted" or what went wrong.
#include "Probe.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

namespace {

struct GlobalFreeFn { void operator()(HGLOBAL h) const { GlobalFree(h); } };
using GlobalMemory = ScopedHandle<HGLOBAL, GlobalFreeFn>;

}  // namespace

std::string ProbeAnswer()
{
    const std::wstring input = probe::Input();
    std::vector<std::wstring> lines;
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t end = input.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = input.size();
        lines.push_back(input.substr(pos, end - pos));
        pos = end + 1;
    }
    if (lines.size() < 2)
        return "no window or no file named";
    const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(lines[0])));

    std::wstring names;
    for (std::size_t i = 1; i < lines.size(); ++i)
        names += lines[i] + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
    if (!memory)
        return "out of memory";
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory.get()));
    drop->pFiles = sizeof(DROPFILES);
    RECT client{};
    GetClientRect(window, &client);
    drop->pt = {client.right / 2, client.bottom / 2};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory.get());
    if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory.get()), 0))
        return "not posted";
    // The receiver frees it with DragFinish.
    memory.release();
    return "posted";
}
