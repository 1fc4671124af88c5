#include <gtest/gtest.h>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"

// The game's update, or a check of its files, copies its stock tiles and its
// own liblist.gam back: the program notices and offers the player's
// background back, byte for byte, HD files and the game's switch included.

namespace {

constexpr TileSettings kUpright{5, 0, 1, false};
const char kStockLiblist[] = "game \"Counter-Strike\"\r\nurl_info \"www.counter-strike.net\"\r\n";
const char kStockLayout[] = "resolution\t640\t480\r\n";
const wchar_t* const kLayoutFiles[] = {L"HD_BackgroundLayout.txt", L"HD_BackgroundLoadingLayout.txt"};

std::wstring Liblist(const GameFolder& game) { return game.Root() + L"CSTRIKE\\liblist.gam"; }
std::wstring Resources(const GameFolder& game) { return game.Root() + L"CSTRIKE\\RESOURCE\\"; }

// Every file of the background the game shows: the classic tiles, the HD
// tiles and the layout files, each with its bytes.
std::vector<std::pair<std::wstring, Bytes>> ShownFiles(const GameFolder& game)
{
    std::vector<std::pair<std::wstring, Bytes>> files;
    for (const std::wstring& name : FolderEntries(game.Background(), Entries::FilesOnly))
        files.push_back({name, ReadBytes(game.Background() + name)});
    for (const wchar_t* name : kLayoutFiles)
        if (FileExists(Resources(game) + name))
            files.push_back({name, ReadBytes(Resources(game) + name)});
    return files;
}

// The player's HD background, written with the game's switch on.
void ConvertWithHd(const GameFolder& game)
{
    WriteConfig(game, kUpright, "HdWidth=1024\r\nHdHeight=600\r\n");
    WriteTiles(game, StockTiles());
    WriteText(Liblist(game), std::string(kStockLiblist) + "hd_background \"1\"\r\n");
    WriteBytes(game.Root() + L"photo.bmp", Bmp24(Pattern(300, 200)));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"photo.bmp"));
}

// What the game's update leaves: its stock tiles, its own layout files and
// its own liblist.gam, without the HD switch; the program's HD tiles stay.
void UpdateTheGame(const GameFolder& game)
{
    WriteTiles(game, StockTiles());
    for (const wchar_t* name : kLayoutFiles)
        WriteText(Resources(game) + name, kStockLayout);
    WriteText(Liblist(game), kStockLiblist);
}

const wchar_t kQuestion[] =
    L"Игра вернула свой стандартный фон: так бывает после её обновления\rили проверки целостности файлов игры.\r\r"
    L"Вернуть ваш фон, который был установлен программой?";

// Waits for the question and checks it: the main window's, Yes and No.
bool WaitQuestion(const Velmora& app, HWND main, MessageBoxInfo& box)
{
    if (!app.WaitMessageBox(box, std::chrono::seconds(30)))
        return false;
    EXPECT_EQ(box.caption, L"CS Velmora");
    EXPECT_EQ(box.text, kQuestion);
    EXPECT_EQ(box.owner, main);
    EXPECT_EQ(MessageBoxIcon(box.window), kQuestionIcon);
    EXPECT_NE(GetDlgItem(box.window, IDYES), nullptr);
    EXPECT_NE(GetDlgItem(box.window, IDNO), nullptr);
    return true;
}

// No box comes once the window takes commands, nor a moment later.
void ExpectNoQuestion(const Velmora& app, HWND main)
{
    ASSERT_TRUE(WaitInteractive(app, main));
    Sleep(1000);
    Settle(main);
    EXPECT_FALSE(app.HasMessageBox());
}

}  // namespace

// At the next start the question comes; Yes puts back every file of the
// player's background and the game's switch, and Ctrl+Z the game's stock
// background it replaced.
TEST(PutBack, YesAtStartUpGivesBackThePlayersBackgroundByteForByte)
{
    GameFolder game;
    ASSERT_NO_FATAL_FAILURE(ConvertWithHd(game));
    const auto players = ShownFiles(game);
    UpdateTheGame(game);
    const auto updated = ShownFiles(game);
    ASSERT_NE(players, updated);

    Velmora app;
    HWND main = app.Open(game);
    MessageBoxInfo box;
    ASSERT_TRUE(WaitQuestion(app, main, box));
    AnswerAndSettle(box.window, IDYES, main);
    EXPECT_TRUE(app.WaitStatus(L"Ваш фон возвращён"));
    EXPECT_EQ(ShownFiles(game), players);
    EXPECT_EQ(ReadText(Liblist(game)), std::string(kStockLiblist) + "hd_background \"1\"\r\n");
    EXPECT_FALSE(app.HasMessageBox());

    EXPECT_FALSE(ChooseUndo(app, main));
    EXPECT_TRUE(WaitUntil([&] { return ShownFiles(game) == updated; }));
    EXPECT_TRUE(app.Close());
}

// Noticed while the window is open; No changes nothing and is not asked
// again, in this run or the next; a restore through the program asks nothing.
TEST(PutBack, NoIsNotAskedAgainAndARestoreThroughTheProgramAsksNothing)
{
    GameFolder game;
    ASSERT_NO_FATAL_FAILURE(ConvertWithHd(game));
    {
        Velmora app;
        HWND main = app.Open(game);
        ASSERT_NO_FATAL_FAILURE(ExpectNoQuestion(app, main));
        UpdateTheGame(game);
        const auto updated = ShownFiles(game);
        MessageBoxInfo box;
        ASSERT_TRUE(WaitQuestion(app, main, box));
        AnswerAndSettle(box.window, IDNO, main);
        EXPECT_EQ(ShownFiles(game), updated);
        EXPECT_EQ(ReadText(Liblist(game)), kStockLiblist);
        // Another change of the files of the game: still not asked.
        WriteText(game.Background() + L"other.txt", "x");
        ASSERT_NO_FATAL_FAILURE(ExpectNoQuestion(app, main));
        EXPECT_TRUE(app.Close());
    }
    {
        Velmora app;
        HWND main = app.Open(game);
        ASSERT_NO_FATAL_FAILURE(ExpectNoQuestion(app, main));
        // The player's own restore writes the stock tiles as the last background.
        ASSERT_TRUE(DropFiles(main, {game.Root() + L"photo.bmp"}));
        EXPECT_TRUE(app.WaitStatus(L"Готово"));
        const auto box = ChooseRestore(app, main);
        EXPECT_FALSE(box) << Narrow(box ? box->text : L"");
        EXPECT_EQ(ReadTiles(game), StockTiles());
        ASSERT_NO_FATAL_FAILURE(ExpectNoQuestion(app, main));
        EXPECT_TRUE(app.Close());
    }
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_NO_FATAL_FAILURE(ExpectNoQuestion(app, main));
    EXPECT_TRUE(app.Close());
}
