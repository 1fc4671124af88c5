#include "MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Process.h"
#include "Text.h"
#include "Window.h"
#include "core/MessageText.h"
#include "core/win/Handles.h"

namespace {

// The 32x32 pixels of an icon drawn over a background colour, or with no
// icon those on the screen under a window, to compare what a window of
// another process shows with the system's icons.
std::vector<std::uint32_t> Pixels32(HICON icon, std::uint32_t background, HWND screenUnder)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 32;
    bmi.bmiHeader.biHeight = -32;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    const GdiObject bitmap(CreateDIBSection(dc.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return {};
    auto* pixels = static_cast<std::uint32_t*>(bits);
    {
        const SelectObjectScope selected(dc.get(), bitmap.get());
        if (icon) {
            std::fill(pixels, pixels + 32 * 32, background);
            DrawIconEx(dc.get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
        } else {
            RECT r;
            GetWindowRect(screenUnder, &r);
            const WindowDc screen(nullptr);
            BitBlt(dc.get(), 0, 0, 32, 32, screen.get(), r.left, r.top, SRCCOPY);
        }
        GdiFlush();
    }
    std::vector<std::uint32_t> out(pixels, pixels + 32 * 32);
    for (auto& p : out)
        p &= 0xFFFFFF;
    return out;
}

}  // namespace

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
                const auto shown = Pixels32(nullptr, 0, child);
                if (shown.empty())
                    return false;
                for (auto id : {IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION})
                    if (Pixels32(LoadIconW(nullptr, id), shown[0], nullptr) == shown) {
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

bool Dismiss(HWND box, int button)
{
    PressButton(box, button);
    return WaitUntil([&] { return !IsWindow(box); });
}

bool ExpectBoxAndPressOk(const Velmora& app, const ExpectedBox& expected, std::chrono::milliseconds timeout)
{
    MessageBoxInfo shown;
    if (!WaitBox(app, expected, shown, timeout))
        return false;
    EXPECT_TRUE(Dismiss(shown.window));
    return true;
}
