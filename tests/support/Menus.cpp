#include "Menus.h"

#include <stdexcept>

#include "Probes.h"
#include "Text.h"

std::vector<MenuEntry> ReadMenu(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::vector<MenuEntry> entries;
    // Depth, id, state and caption; the caption is the rest of the line, tabs included.
    for (const auto& f : RunProbe(pid, L"MenuProbe.dll")) {
        if (f.size() < 4)
            continue;
        std::wstring text = f[3];
        for (std::size_t i = 4; i < f.size(); ++i)
            text += L"\t" + f[i];
        MenuEntry e;
        e.depth = std::stoi(f[0]);
        e.id = static_cast<UINT>(std::stoul(f[1]));
        e.enabled = !(static_cast<UINT>(std::stoul(f[2])) & (MFS_DISABLED | MFS_GRAYED));
        if (auto tab = text.find(L'\t'); tab != std::wstring::npos) {
            e.shortcut = text.substr(tab + 1);
            text.resize(tab);
        }
        e.marked = text;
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

void ChooseMenuItem(HWND window, const std::wstring& caption)
{
    MenuItem item = FindMenuItem(window, caption);
    if (!item.found)
        throw std::runtime_error("no menu item " + Narrow(caption));
    if (item.enabled)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}
