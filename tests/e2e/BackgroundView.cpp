#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"
#include "canvas/GameBackground.h"
#include "decode/win/ImagingDecoder.h"

// The main window's view of the background the game has now, read from the
// screen, its switch between the classic and the HD background, the status
// words after a restore and an undo, and the background saved as a picture.

namespace {

// Tiles that pass pixels unchanged and are stored bottom row first, as the
// game draws them upright.
constexpr TileSettings kUpright{5, 0, 1, false};

const wchar_t kSaveItem[] = L"Сохранить фон как картинку…";

std::wstring Liblist(const GameFolder& game) { return game.Root() + L"CSTRIKE\\liblist.gam"; }

HWND ViewOf(HWND main) { return FindChild(main, L"TBackgroundView"); }

// The view's client area as the screen shows it.
Image ScreenOf(HWND view)
{
    RECT client;
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    Image shot(client.right, client.bottom, 0);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = pixels[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

bool IsGap(std::uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r == g && g == b && r >= 0x9D && r <= 0xD3;
}

// A point of the background, as a fraction of its width and height, and the
// colour the view must show there.
struct Sample {
    double x, y;
    std::function<bool(std::uint32_t)> fits;
};
std::function<bool(std::uint32_t)> Is(std::uint32_t colour)
{
    return [colour](std::uint32_t c) { return Near(c, colour); };
}

// The view shows a picture of width x height proportions fitted and centred,
// as the program draws it; the samples are taken from that picture.
bool Shows(HWND view, int width, int height, const std::vector<Sample>& samples)
{
    const Image shot = ScreenOf(view);
    int w = shot.width, h = static_cast<int>(static_cast<long long>(height) * w / width);
    if (h > shot.height) {
        h = shot.height;
        w = static_cast<int>(static_cast<long long>(width) * h / height);
    }
    const int left = (shot.width - w) / 2, top = (shot.height - h) / 2;
    for (const Sample& s : samples)
        if (!s.fits(shot.At(left + static_cast<int>(s.x * w), top + static_cast<int>(s.y * h))))
            return false;
    return true;
}

bool WaitShows(HWND view, int width, int height, const std::vector<Sample>& samples)
{
    return WaitUntil([&] { return Shows(view, width, height, samples); }, std::chrono::seconds(20));
}

// 800x600 of one colour with the first tile (256x256 at the top left) in another.
Image WithCorner(std::uint32_t colour, std::uint32_t corner)
{
    Image picture(800, 600, colour);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            picture.Row(y)[x] = corner;
    return picture;
}

std::vector<Sample> CornerSamples(std::uint32_t colour, std::uint32_t corner)
{
    return {{0.16, 0.2, Is(corner)}, {0.5, 0.7, Is(colour)}, {0.9, 0.1, Is(colour)}, {0.1, 0.9, Is(colour)}};
}

const std::vector<Sample> kGaps = {{0.1, 0.1, IsGap}, {0.5, 0.5, IsGap}, {0.9, 0.9, IsGap}};

Image DecodedPng(const std::wstring& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    WholeImage whole(1u << 24);
    DecodeWithImaging(ImagingFormat::Png, bytes.data(), bytes.size(), whole);
    return whole.image;
}

// Saves the background through Ctrl+S, typing `typed` with the dialog's
// filter `filter` (1-based) of `filters`, and waits for the file at `path`.
void SaveWithCtrlS(const Velmora& app, HWND main, const std::wstring& typed, const std::wstring& path, int filter,
                   int filters)
{
    PressKeys(main, {VK_CONTROL, 'S'});
    HWND dialog = app.WaitWindow(L"#32770");
    ASSERT_NE(dialog, nullptr);
    HWND types = DialogItem(dialog, 0x470);   // cmb1, the file types
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(SendMessageW(types, CB_GETCOUNT, 0, 0), filters);
    EXPECT_EQ(SendMessageW(types, CB_GETCURSEL, 0, 0), 0);
    if (filter != 1) {
        // As a choice in the list notifies: the end of the choice, then the change.
        SendMessageW(types, CB_SETCURSEL, filter - 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
    }
    OpenTyped(dialog, typed);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(path) && !app.HasMessageBox(); }));
    Settle(main);
}

}  // namespace

// The view shows each conversion, the background before it after Ctrl+Z,
// the tiles another program copies in, and gaps where the tiles are no
// pictures (the stand-ins for the stock ones); the status line says what a
// restore and an undo did.
TEST(BackgroundView, FollowsEveryChangeAndTheTilesOfAnotherProgram)
{
    GameFolder game;
    WriteConfig(game, kUpright);
    WriteTiles(game, StockTiles());
    const std::uint32_t red = 0xE01010, blue = 0x1010E0, green = 0x10C010, yellow = 0xE0E010;
    WriteBytes(game.Root() + L"first.bmp", Bmp24(WithCorner(red, blue)));
    WriteBytes(game.Root() + L"second.bmp", Bmp24(WithCorner(green, red)));
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    HWND view = ViewOf(main);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(WaitShows(view, 800, 600, kGaps));

    ASSERT_TRUE(DropFiles(main, {game.Root() + L"first.bmp"}));
    EXPECT_TRUE(app.WaitStatus(L"Готово"));
    EXPECT_TRUE(WaitShows(view, 800, 600, CornerSamples(red, blue)));
    ASSERT_TRUE(DropFiles(main, {game.Root() + L"second.bmp"}));
    EXPECT_TRUE(WaitShows(view, 800, 600, CornerSamples(green, red)));

    PressKeys(main, {VK_CONTROL, 'Z'});
    EXPECT_TRUE(app.WaitStatus(L"Предыдущий фон возвращён"));
    EXPECT_TRUE(WaitShows(view, 800, 600, CornerSamples(red, blue)));

    // Another program copies tiles in while the window is open.
    WriteTiles(game, TilesOf(Image(800, 600, yellow)));
    EXPECT_TRUE(WaitShows(view, 800, 600, CornerSamples(yellow, yellow)));

    const auto box = ChooseRestore(app, main);
    EXPECT_FALSE(box) << Narrow(box ? box->text : L"");
    EXPECT_TRUE(app.WaitStatus(L"Стандартный фон восстановлен"));
    EXPECT_TRUE(WaitShows(view, 800, 600, kGaps));
    EXPECT_TRUE(app.Close());
}

// With the game's HD background on, the view shows it framed as the screen
// shows it (its height kept, the sides cut), and the switch shows the classic
// one; Ctrl+S saves either as a PNG equal to its tiles.
TEST(BackgroundView, TheHdBackgroundFramedAsOnTheScreenAndSavedAsPictures)
{
    GameFolder game;
    WriteConfig(game, kUpright, "HdWidth=1600\r\nHdHeight=600\r\n");
    WriteText(Liblist(game), "game \"Counter-Strike\"\r\nhd_background \"1\"\r\n");
    const std::uint32_t red = 0xE01010, green = 0x10C010, blue = 0x1010E0;
    Image picture(1600, 600, green);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1600; ++x)
            picture.Row(y)[x] = x < 400 ? red : x >= 1200 ? blue : green;
    WriteBytes(game.Root() + L"wide.bmp", Bmp24(picture));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"wide.bmp"));

    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    HWND view = ViewOf(main);
    ASSERT_NE(view, nullptr);
    const CanvasRect frame =
        HdScreenFrame({1600, 600}, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::vector<Sample> framed;
    for (const double f : {0.05, 0.3, 0.5, 0.7, 0.95}) {
        const int x = frame.left + static_cast<int>(f * frame.width);
        if (std::abs(x - 400) > 40 && std::abs(x - 1200) > 40)
            framed.push_back({f, 0.5, Is(x < 400 ? red : x >= 1200 ? blue : green)});
    }
    EXPECT_TRUE(WaitShows(view, frame.width, frame.height, framed));
    HWND classic = FindChild(main, L"Button", 0), hd = FindChild(main, L"Button", 1);
    EXPECT_EQ(WindowText(classic), L"Обычный фон");
    EXPECT_EQ(WindowText(hd), L"HD-фон");
    EXPECT_TRUE(IsWindowEnabled(hd));
    EXPECT_EQ(SendMessageW(hd, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(classic, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitShows(view, 800, 600, {{0.1, 0.5, Is(red)}, {0.5, 0.5, Is(green)}, {0.9, 0.5, Is(blue)}}));

    // The classic PNG, then the HD one, each the canvas its tiles make.
    const std::wstring classicPng = game.Root() + L"classic.png", hdPng = game.Root() + L"hd.png";
    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS(app, main, classicPng, classicPng, 1, 4));
    EXPECT_TRUE(DecodedPng(classicPng).pixels == Stretched(picture).pixels) << "the classic picture differs";
    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS(app, main, game.Root() + L"hd", hdPng, 3, 4));
    const Image saved = DecodedPng(hdPng);
    EXPECT_EQ(saved.width, 1600);
    EXPECT_EQ(saved.height, 600);
    EXPECT_TRUE(saved.pixels == picture.pixels) << "the HD picture differs";
    EXPECT_TRUE(app.Close());
}

// Without the HD background the dialog offers PNG and BMP; without any tile
// the item is grey.
TEST(BackgroundView, SavingIsOfferedOnlyForABackgroundThatIsThere)
{
    GameFolder game;
    WriteConfig(game, kUpright);
    const Image picture = Pattern(800, 600);
    WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    const MenuItem item = FindMenuItem(main, kSaveItem);
    EXPECT_TRUE(item.found);
    EXPECT_EQ(item.shortcut, L"Ctrl+S");
    EXPECT_FALSE(item.enabled);
    EXPECT_FALSE(IsWindowEnabled(FindChild(main, L"Button", 1)));

    ASSERT_TRUE(DropFiles(main, {game.Root() + L"photo.bmp"}));
    EXPECT_TRUE(app.WaitStatus(L"Готово"));
    EXPECT_TRUE(WaitUntil([&] { return FindMenuItem(main, kSaveItem).enabled; }));
    const std::wstring png = game.Root() + L"saved.png";
    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS(app, main, png, png, 1, 2));
    EXPECT_TRUE(DecodedPng(png).pixels == picture.pixels) << "the PNG differs from the tiles";
    const std::wstring bmp = game.Root() + L"saved.bmp";
    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS(app, main, game.Root() + L"saved", bmp, 2, 2));
    const std::vector<std::uint8_t> bytes = ReadBytes(bmp);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_TRUE(app.Close());
}
