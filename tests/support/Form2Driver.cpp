#include "Form2Driver.h"

#include <commctrl.h>

#include <stdexcept>

#include "ui/Form2.h"
#include "ui/InputBox.h"

HWND OpenSettings(const Velmora& app, HWND main)
{
    ChooseMenuItem(main, L"Настройки");
    HWND form = app.WaitWindow(TForm2::kClassName);
    if (form)
        Settle(form);
    return form;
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
    constexpr std::size_t kChars = 256;
    const RemoteMemory remote(pid, sizeof(TCITEMW) + kChars * sizeof(wchar_t));
    if (!remote)
        return captions;
    auto* address = static_cast<BYTE*>(remote.Address());
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(address));
        remote.Read(&rect, sizeof(rect));
        rects.push_back(rect);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<wchar_t*>(address + sizeof(TCITEMW));
        item.cchTextMax = kChars;
        remote.Write(&item, sizeof(item));
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(address));
        wchar_t text[kChars] = {};
        remote.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(TCITEMW));
        captions.emplace_back(text);
    }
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
    for (int id : {form2::kTabSheet1, form2::kTabSheet3, form2::kTabSheet2, form2::kTabSheet4})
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

SettingsSession::SettingsSession(const std::wstring& config)
{
    if (!config.empty())
        WriteConfigText(game, config);
    main = app.Open(game);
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
