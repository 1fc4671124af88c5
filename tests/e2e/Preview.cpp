#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "Backgrounds.h"
#include "Driver.h"
#include "Form2Driver.h"
#include "Pictures.h"
#include "TestHandles.h"
#include "core/LockName.h"
#include "core/win/CanonicalPath.h"
#include "ui/Form2.h"

using namespace form2;

namespace {

const wchar_t kUnreadable[] = L"Картинку не прочесть — показан фон игры";

// A pixel of a window's client area as the screen shows it.
std::uint32_t ScreenPixel(HWND window, int x, int y)
{
    POINT at{x, y};
    ClientToScreen(window, &at);
    const WindowDc screen(nullptr);
    const COLORREF c = GetPixel(screen.get(), at.x, at.y);
    return PackRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Where a control stands within its parent's client area.
RECT PlaceIn(HWND control, HWND parent)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::uint32_t CentreOf(HWND view)
{
    RECT r;
    GetClientRect(view, &r);
    return ScreenPixel(view, r.right / 2, r.bottom / 2);
}

// Waits until the pixel is the colour, which the preview shows as soon as
// the dialog has handled the change.
::testing::AssertionResult Shows(HWND view, std::uint32_t colour, int x = -1, int y = -1)
{
    std::uint32_t got = 0;
    const bool shown = WaitUntil([&] {
        got = x < 0 ? CentreOf(view) : ScreenPixel(view, x, y);
        return got == colour;
    });
    if (shown)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "shows " << got << " in place of " << colour;
}

// The picture is converted as the player's own choice would be, which makes
// it the last picture, with the identity palette and the extra settings;
// then the program runs again with its settings dialog open.
struct PreviewSession {
    GameFolder game;
    Velmora app;
    HWND main = nullptr;
    HWND form = nullptr;

    PreviewSession(const Image& picture, const std::string& extra = "", bool flip = false)
    {
        path = game.Root() + L"picture.bmp";
        WriteBytes(path, Bmp24(picture));
        WriteConfig(game, {5, 0, 1, flip}, "Page=1\r\n" + extra);
        if (!RunSetBg(game, path))
            return;
        before = ReadTiles(game);
    }
    void Open()
    {
        main = app.Open(game);
        form = OpenSettings(app, main);
    }
    HWND Item(int id) const { return DialogItem(form, id); }

    std::wstring path;
    std::vector<Bytes> before;
};

}  // namespace

// The preview draws the last picture through the palette, and follows a
// palette button and a slider at once; the slider shows its value. The HD
// view shows the HD canvas in its own proportions, 8:3 here.
TEST(Preview, FollowsThePaletteAndTheSlider)
{
    PreviewSession s(Image(400, 300, PackRgb(200, 100, 50)), "HdBackground=1\r\nHdWidth=1600\r\nHdHeight=600\r\n");
    s.Open();
    ASSERT_NE(s.form, nullptr);
    HWND view = s.Item(kPreview1);
    HWND hd = s.Item(kPreview2);
    EXPECT_TRUE(Shows(view, PackRgb(200, 100, 50)));
    ASSERT_TRUE(IsWindowVisible(hd));
    RECT room;
    GetClientRect(hd, &room);
    const int shownHeight = (room.right - 2) * 600 / 1600;
    const int above = (room.bottom - 2 - shownHeight) / 2;
    ASSERT_GT(above, 3);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(Shows(hd, PackRgb(GetRValue(face), GetGValue(face), GetBValue(face)), room.right / 2, above - 2));
    EXPECT_TRUE(Shows(hd, PackRgb(200, 100, 50), room.right / 2, above + 4));
    EXPECT_EQ(WindowText(s.Item(kPreviewLine)), L"");
    EXPECT_TRUE(IsEnabled(s.Item(kButton7)));

    Click(s.Item(kRadioButton1));  // black and white: every byte the red one
    EXPECT_TRUE(Shows(view, PackRgb(200, 200, 200)));
    EXPECT_TRUE(Shows(hd, PackRgb(200, 200, 200)));
    Click(s.Item(kRadioButton1 + 4));
    EXPECT_TRUE(Shows(view, PackRgb(200, 100, 50)));

    // The brightness slider to its end, by the keyboard as it moves.
    PostMessageW(s.Item(kTrackBar2), WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(Shows(view, PackRgb(255, 200, 150)));
    EXPECT_EQ(WindowText(s.Item(kBrightnessValue)), L"100");
    PostMessageW(s.Item(kTrackBar1), WM_KEYDOWN, VK_RIGHT, 1);  // contrast 2
    EXPECT_TRUE(Shows(view, PackRgb(200, 150, 125)));
    EXPECT_EQ(WindowText(s.Item(kContrastValue)), L"2");
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// In fill the player drags the picture to choose the part kept: a picture
// twice as wide as the canvas, red on its left and blue on its right, shows
// its middle, then its left edge once dragged to the right; fit shows it
// whole between bars of the fit colour.
TEST(Preview, DraggingInFillMovesTheCropAnchorAndFitShowsBars)
{
    Image halves(1600, 600, PackRgb(255, 0, 0));
    for (int y = 0; y < 600; ++y)
        for (int x = 800; x < 1600; ++x)
            halves.Row(y)[x] = PackRgb(0, 0, 255);
    PreviewSession s(halves, "Framing=1\r\nFitColor=0x00FF00\r\n");
    s.Open();
    ASSERT_NE(s.form, nullptr);
    HWND view = s.Item(kPreview1);
    RECT client;
    GetClientRect(view, &client);
    const int left = 10, right = client.right - 10, middle = client.bottom / 2;
    EXPECT_TRUE(Shows(view, PackRgb(255, 0, 0), left, middle));
    EXPECT_TRUE(Shows(view, PackRgb(0, 0, 255), right, middle));
    EXPECT_EQ(WindowText(s.Item(kPreviewLine)), L"Перетащите картинку, чтобы сдвинуть её");

    PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, middle));
    PostMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + client.right, middle));
    PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(20 + client.right, middle));
    EXPECT_TRUE(Shows(view, PackRgb(255, 0, 0), right, middle));

    Click(s.Item(kFramingButton1 + 2));
    EXPECT_TRUE(Shows(view, PackRgb(0, 255, 0), client.right / 2, 4));
    EXPECT_TRUE(Shows(view, PackRgb(255, 0, 0), left, middle));
    EXPECT_TRUE(Shows(view, PackRgb(0, 0, 255), right, middle));
    EXPECT_TRUE(IsEnabled(s.Item(kButton6)));
    Click(s.Item(kFramingButton1 + 1));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
    const std::wstring config = ReadConfig(s.game);
    EXPECT_EQ(ConfigValue(config, L"Config", L"Framing"), L"1");
    EXPECT_EQ(ConfigValue(config, L"Config", L"CropX"), L"0");
    EXPECT_EQ(ConfigValue(config, L"Config", L"CropY"), L"50");
    EXPECT_EQ(ConfigValue(config, L"Config", L"FitColor"), L"65280");
}

// A last picture that is no longer there: the preview shows the background
// the game folder holds, says so, and there is nothing to apply.
TEST(Preview, AMissingLastPictureShowsTheCurrentBackground)
{
    PreviewSession s(Image(800, 600, PackRgb(10, 200, 90)));
    DeleteFileW(s.path.c_str());
    s.Open();
    ASSERT_NE(s.form, nullptr);
    EXPECT_TRUE(Shows(s.Item(kPreview1), PackRgb(10, 200, 90)));
    EXPECT_EQ(WindowText(s.Item(kPreviewLine)), kUnreadable);
    EXPECT_FALSE(IsEnabled(s.Item(kButton7)));
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}

// "Применить" converts the last picture with the dialog's values, as they
// stand before the dialog closes, and the background it replaced comes back
// with "Вернуть предыдущий фон". While the change runs (here it waits for
// another process, which holds the background's lock) the button is grey.
TEST(Preview, ApplyWritesTheLastPictureWithTheDialogsValuesAndCanBeUndone)
{
    const Image picture = Pattern(800, 600);
    PreviewSession s(picture, "", true);
    s.Open();
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(s.Item(kButton7)); }));
    Click(s.Item(kRadioButton1 + 1));  // red
    ASSERT_TRUE(WaitUntil([&] { return IsChecked(s.Item(kRadioButton1 + 1)); }));
    KernelHandle lock(CreateMutexW(nullptr, TRUE, BackgroundLockName(CanonicalFolder(s.game.Background())).c_str()));
    ASSERT_TRUE(lock);
    Click(s.Item(kButton7));
    ASSERT_TRUE(s.app.WaitStatus(L"Ожидание окончания другой обработки..."));
    EXPECT_FALSE(IsEnabled(s.Item(kButton7)));
    EXPECT_EQ(ReadTiles(s.game), s.before);
    ReleaseMutex(lock.get());
    const TileSettings red{2, 0, 1, true};
    std::vector<Bytes> want;
    for (int t = 0; t < 12; ++t)
        want.push_back(ExpectedTile(picture, t, red));
    EXPECT_TRUE(WaitUntil([&] { return ReadTiles(s.game) == want && IsEnabled(s.Item(kButton7)); },
                          std::chrono::seconds(60)));
    EXPECT_TRUE(IsWindowVisible(s.form));
    EXPECT_EQ(ConfigValue(ReadConfig(s.game), L"Config", L"Colors"), L"2");
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    EXPECT_FALSE(ChooseUndo(s.app, s.main));
    EXPECT_TRUE(WaitUntil([&] { return ReadTiles(s.game) == s.before; }, std::chrono::seconds(60)));
    ASSERT_TRUE(s.app.Close());
}

// The open dialog's preview shows the picture as the game will show it: the
// classic background above, the HD one below, both through the palette.
TEST(Preview, TheOpenDialogPreviewsTheResult)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"flat.bmp";
    WriteBytes(picture, Bmp24(Image(400, 300, PackRgb(200, 100, 50))));
    WriteConfig(game, {1, 0, 1, false}, "HdBackground=1\r\nHdWidth=1600\r\nHdHeight=600\r\n");
    Velmora app;
    HWND main = app.Open(game);
    HWND dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    OpenTyped(dialog, picture);
    ASSERT_TRUE(app.WaitStatus(L"Готово"));
    // The next opening starts at the picture chosen last, and previews it.
    dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    HWND pane = DialogItem(dialog, 201);
    ASSERT_NE(pane, nullptr);
    RECT r;
    GetClientRect(pane, &r);
    EXPECT_TRUE(Shows(pane, PackRgb(200, 200, 200), r.right / 2, r.bottom / 4));
    EXPECT_TRUE(Shows(pane, PackRgb(200, 200, 200), r.right / 2, r.bottom * 3 / 4));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(app.Close());
}

// The dialog with its preview is laid out at 96 DPI and scaled: at 120 DPI
// every place is a quarter larger, and the views draw their canvases at the
// larger size, the classic one still 4:3.
TEST(Preview, TheDialogScalesWithTheScreenDpi)
{
    ScreenDpiScope dpi(120);
    SettingsSession s;
    ASSERT_NE(s.form, nullptr);
    const auto scaled = [](int pixels) { return MulDiv(pixels, 120, 96); };
    RECT client;
    GetClientRect(s.form, &client);
    EXPECT_EQ(client.right, scaled(720));
    EXPECT_EQ(client.bottom, scaled(383));
    const struct {
        int id, left, top, width, height;
    } places[] = {
        {kPreview1, 467, 8, 245, 184}, {kPreview2, 467, 198, 245, 118}, {kButton7, 532, 350, 87, 25},
        {kButton1, 625, 350, 87, 25},  {kFramingButton1, 80, 323, 85, 17},
    };
    for (const auto& p : places) {
        const RECT r = PlaceIn(s.Item(p.id), s.form);
        EXPECT_EQ(r.left, scaled(p.left)) << p.id;
        EXPECT_EQ(r.top, scaled(p.top)) << p.id;
        EXPECT_EQ(r.right - r.left, scaled(p.width)) << p.id;
        EXPECT_EQ(r.bottom - r.top, scaled(p.height)) << p.id;
    }
    ASSERT_TRUE(CloseSettings(s.form, CloseWay::Button1));
    ASSERT_TRUE(s.app.Close());
}
