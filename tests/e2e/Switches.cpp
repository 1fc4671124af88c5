#include <gtest/gtest.h>

#include "Driver.h"

namespace {

// A small 24-bit BMP of one colour (blue, green, red).
void WriteBmp(const std::wstring& path, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    const int width = 8, height = 8, stride = width * 3;
    const std::uint32_t size = 54 + stride * height;
    std::vector<std::uint8_t> bytes(size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    for (std::size_t i = 54; i + 2 < size; i += 3) {
        bytes[i] = b;
        bytes[i + 1] = g;
        bytes[i + 2] = r;
    }
    WriteBytes(path, bytes);
}

int TileCount(const GameFolder& game)
{
    int count = 0;
    for (int i = 0; i < 12; ++i)
        count += FileExists(game.Tile(i)) ? 1 : 0;
    return count;
}

// The run is an interactive one: the menu still answers after the activation
// step; then the user closes the main window.
void ExpectInteractiveAndClose(Velmora& app)
{
    HWND main = app.MainWindow();
    ASSERT_NE(main, nullptr);
    ChooseMenuItem(main, L"О программе");
    MessageBoxInfo box;
    ASSERT_TRUE(app.WaitMessageBox(box));
    EXPECT_EQ(box.caption, L"О программе");
    PressButton(box.window, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !app.HasMessageBox(); }));
    EXPECT_TRUE(app.Running());
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
}

}  // namespace

// Only the switch is matched, in any letter case; a missing picture is no
// error, and the run ends by the close step, which writes the settings.
TEST(Switches, SetBgWithoutAPictureClosesAndSaves)
{
    for (const wchar_t* arguments : {L"/SETBG", L"/SetBg", L"/setbg", L"\"/setbg\" \"no such picture.jpg\"",
                                     L"/sEtBg C:\\nowhere\\x.bmp"}) {
        SCOPED_TRACE(Narrow(arguments));
        GameFolder game;
        Velmora app;
        app.Start(game, arguments);
        ASSERT_TRUE(app.WaitExit());
        EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
        EXPECT_EQ(TileCount(game), 0);
    }
}

TEST(Switches, AnythingButTheWholeSwitchLeavesAnInteractiveRun)
{
    for (const wchar_t* first : {L"-setbg", L"/setbg:", L"\" /setbg\"", L"/setb", L"\"\"", L"picture"}) {
        SCOPED_TRACE(Narrow(first));
        GameFolder game;
        const std::wstring picture = game.Root() + L"my picture.bmp";
        WriteBmp(picture, 0, 0, 255);
        const std::wstring arguments = std::wstring(first) == L"picture"
                                           ? L"\"" + picture + L"\""
                                           : std::wstring(first) + L" \"" + picture + L"\"";
        Velmora app;
        app.Start(game, arguments);
        ExpectInteractiveAndClose(app);
        EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
        EXPECT_EQ(TileCount(game), 0);
    }
}

// The command line of the Explorer verb: every part quoted, blanks in the path.
// The conversion uses the stored settings: palette 1 gives grey tiles.
TEST(Switches, SetBgConvertsWithTheStoredSettings)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"my red picture.bmp";
    WriteBmp(picture, 0, 0, 255);
    WriteText(game.Config(), "[Config]\r\nColors=1\r\n");
    Velmora app;
    app.Start(game, L"\"/SetBG\" \"" + picture + L"\"");
    ASSERT_TRUE(app.WaitExit(std::chrono::seconds(120)));
    ASSERT_EQ(TileCount(game), 12);
    const std::vector<std::uint8_t> tile = ReadBytes(game.Tile(0));
    ASSERT_GT(tile.size(), 18u + 3u);
    bool grey = true;
    for (std::size_t i = 18; i + 2 < tile.size(); i += 3)
        grey = grey && tile[i] == tile[i + 1] && tile[i + 1] == tile[i + 2];
    EXPECT_TRUE(grey);
    EXPECT_NE(ReadText(game.Config()).find("\r\nColors=1\r\n"), std::string::npos);
}

// A switch whose action fails shows the error and leaves an interactive run
// that still saves the settings when it is closed.
TEST(Switches, FailedActionLeavesTheWindowOpen)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"damaged.bmp";
    WriteText(picture, "BM this is not a picture");
    Velmora app;
    app.Start(game, L"/setbg \"" + picture + L"\"");
    MessageBoxInfo box;
    ASSERT_TRUE(app.WaitMessageBox(box, std::chrono::seconds(60)));
    EXPECT_EQ(box.caption, L"CS Velmora");
    EXPECT_EQ(MessageBoxIcon(box.window), static_cast<int>(reinterpret_cast<ULONG_PTR>(IDI_ERROR)));
    PressButton(box.window, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !app.HasMessageBox(); }));
    ExpectInteractiveAndClose(app);
    EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
}
