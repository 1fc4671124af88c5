#include "Form2Driver.h"

#include <commctrl.h>

#include <optional>
#include <stdexcept>

#include "ui/Form2.h"
#include "ui/InputBox.h"

namespace {

struct ItemSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchItem(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ItemSearch*>(param);
    if (GetDlgCtrlID(window) == search->id) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The text in the ANSI code page, or nothing when it does not fit.
std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                0, nullptr, &lost);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, &lost);
    if (lost)
        return std::nullopt;
    return out;
}

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

HWND OpenSettings(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, L"Настройки");
    HWND form = app.WaitWindow(TForm2::kClassName);
    if (form)
        Settle(form);
    return form;
}

MainAndSettingsWindows MainAndSettings(const Velmora& app)
{
    MainAndSettingsWindows windows;
    windows.main = app.MainWindow();
    if (windows.main)
        windows.form = OpenSettings(app, windows.main);
    return windows;
}

HWND DialogItem(HWND form, int id)
{
    ItemSearch search{id, nullptr};
    EnumChildWindows(form, MatchItem, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

int TrackBarPosition(HWND bar) { return static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)); }

int SelectedTab(HWND form)
{
    return static_cast<int>(SendMessageW(DialogItem(form, form2::kPageControl1), TCM_GETCURSEL, 0, 0));
}

std::vector<std::wstring> TabCaptions(HWND tabs, DWORD pid, std::vector<RECT>* itemRects)
{
    std::vector<std::wstring> captions;
    std::vector<RECT> rects;
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return captions;
    constexpr std::size_t kChars = 256;
    auto* remote = static_cast<BYTE*>(
        VirtualAllocEx(process, nullptr, sizeof(TCITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; remote && i < count; ++i) {
        RECT rect{};
        SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, &rect, sizeof(rect), nullptr);
        rects.push_back(rect);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TCITEMW));
        item.cchTextMax = kChars;
        WriteProcessMemory(process, remote, &item, sizeof(item), nullptr);
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        wchar_t text[kChars] = {};
        ReadProcessMemory(process, remote + sizeof(TCITEMW), text, sizeof(text) - sizeof(wchar_t), nullptr);
        captions.emplace_back(text);
    }
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    if (itemRects)
        *itemRects = rects;
    return captions;
}

void ClickTab(HWND tabs, DWORD pid, int index)
{
    std::vector<RECT> rects;
    TabCaptions(tabs, pid, &rects);
    if (index >= static_cast<int>(rects.size()))
        throw std::runtime_error("no such tab");
    const RECT r = rects[static_cast<std::size_t>(index)];
    const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(tabs, WM_LBUTTONUP, 0, point);
}

std::vector<int> VisiblePages(HWND form)
{
    std::vector<int> pages;
    for (int id : {form2::kTabSheet1, form2::kTabSheet3, form2::kTabSheet2})
        if (IsWindowVisible(DialogItem(form, id)))
            pages.push_back(id);
    return pages;
}

std::vector<std::wstring> ComboItems(HWND combo)
{
    std::vector<std::wstring> items;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        items.push_back(text);
    }
    return items;
}

int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void ChooseComboItem(HWND combo, int index)
{
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void SetText(HWND edit, const std::wstring& text) { SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }

void Type(HWND control, const std::wstring& text)
{
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PostMessageW(control, EM_SETSEL, 0, -1);
    for (wchar_t c : text)
        PostMessageW(control, WM_CHAR, c, 1);
}

bool CloseSettings(HWND form, CloseWay way)
{
    switch (way) {
    case CloseWay::Button1: Click(DialogItem(form, form2::kButton1)); break;
    case CloseWay::CloseBox: {
        // What the close box sends on release, with the point clicked; the
        // focus stays where it was, as with a real click on the title bar.
        RECT r;
        GetWindowRect(form, &r);
        PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(r.right - 10, r.top + 10));
        break;
    }
    case CloseWay::SystemMenu: PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case CloseWay::AltF4:
        PostMessageW(form, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1);
        PostMessageW(form, WM_SYSKEYUP, VK_F4, (1 << 29) | (3u << 30) | 1);
        break;
    }
    return WaitUntil([&] { return !IsWindowVisible(form); });
}

bool CloseMain(Velmora& app, HWND main)
{
    PostMessageW(main, WM_CLOSE, 0, 0);
    return app.WaitExit();
}

void WriteConfig(const GameFolder& game, const std::wstring& text)
{
    const std::optional<std::string> ansi = ToAnsi(text);
    WriteText(game.Config(), ansi ? *ansi : UnicodeFile(text));
}

std::wstring ReadConfig(const GameFolder& game)
{
    if (!FileExists(game.Config()))
        return {};
    return ConfigText(ReadText(game.Config()));
}

std::wstring ConfigValue(const std::wstring& config, const std::wstring& section, const std::wstring& key)
{
    bool inside = false;
    for (const std::wstring& line : Lines(config)) {
        if (!line.empty() && line[0] == L'[') {
            inside = SameText(line.substr(1, line.find(L']') - 1), section);
            continue;
        }
        const auto equals = line.find(L'=');
        if (inside && equals != std::wstring::npos && SameText(line.substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return L"<none>";
}

std::vector<std::wstring> ConfigSections(const std::wstring& config)
{
    std::vector<std::wstring> sections;
    for (const std::wstring& line : Lines(config))
        if (!line.empty() && line[0] == L'[')
            sections.push_back(line.substr(1, line.find(L']') - 1));
    return sections;
}

SettingsSession::SettingsSession(const std::wstring& config)
{
    if (!config.empty())
        WriteConfig(game, config);
    app.Start(game);
    main = app.MainWindow();
    if (main)
        form = OpenSettings(app, main);
}

HWND WaitInputBox(const Velmora& app)
{
    HWND box = nullptr;
    const bool shown = WaitUntil([&] {
        box = app.WaitWindow(L"#32770", std::chrono::milliseconds(0));
        return box && GetDlgItem(box, kInputBoxEditId);
    });
    return shown ? box : nullptr;
}
