#include <gtest/gtest.h>

#include "Driver.h"
#include "Pictures.h"

namespace {

// A small picture of one colour.
void WriteRedBmp(const std::wstring& path) { WriteBytes(path, Bmp24(Image(8, 8, PackRgb(255, 0, 0)))); }

int TileCount(const GameFolder& game)
{
    int count = 0;
    for (int i = 0; i < 12; ++i)
        count += FileExists(game.Tile(i)) ? 1 : 0;
    return count;
}

// The run is an interactive one: the menu still answers after the activation
// step; then the user closes the main window.
void ExpectInteractiveAndClose(Velmora& app, HWND main)
{
    ASSERT_TRUE(WaitInteractive(app, main));
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(app.Close());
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
        WriteRedBmp(picture);
        const std::wstring arguments = std::wstring(first) == L"picture"
                                           ? L"\"" + picture + L"\""
                                           : std::wstring(first) + L" \"" + picture + L"\"";
        Velmora app;
        ExpectInteractiveAndClose(app, app.Open(game, arguments));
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
    WriteRedBmp(picture);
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
    HWND main = app.Open(game, L"/setbg \"" + picture + L"\"");
    ASSERT_TRUE(ExpectBoxAndPressOk(app, {L"Bitmap image is not valid."}));
    ExpectInteractiveAndClose(app, main);
    EXPECT_EQ(ReadText(game.Config()), DefaultsFile());
}
