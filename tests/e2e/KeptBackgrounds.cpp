#include <gtest/gtest.h>

#include <functional>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "../unit/PackageSamples.h"
#include "keep/StockPackageWriter.h"

namespace {

const wchar_t kNoPrevious[] = L"Не найден файл \"Velmora-previous.ipk\".";

// Waits until the background is exactly `tiles` and the window takes
// commands again (a change in progress greys "Выбрать картинку").
bool WaitBackground(HWND main, const GameFolder& game, const std::vector<Bytes>& tiles)
{
    return WaitUntil([&] { return ReadTiles(game) == tiles && ItemEnabled(main, L"Выбрать картинку"); },
                     std::chrono::seconds(60));
}

// What lies at a path: its bytes, "<folder>" or "<nothing>".
std::string Entry(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "<nothing>";
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "<folder>" : ReadText(path);
}

}  // namespace

// The first change packs the game's own tiles into cs16img.ipk, byte for byte
// what MakeStockPackage makes of them, and "Восстановить картинку" is there
// from then on; the package is never made again. Every change keeps the
// background it replaces: "Вернуть предыдущий фон" puts it back, and a second
// time the newer one.
TEST(KeptBackgrounds, TheGameBackgroundIsKeptAndEveryChangeCanBeUndone)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    WriteTiles(game, StockTiles());
    const Image red(16, 12, 0xFF0000), pattern = Pattern(80, 60);
    WriteBytes(game.Root() + L"red.bmp", Bmp24(red));
    WriteBytes(game.Root() + L"pattern.bmp", Bmp24(pattern));
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(WaitInteractive(app, main));
    EXPECT_FALSE(ItemEnabled(main, kRestoreItem));
    EXPECT_FALSE(ItemEnabled(main, kUndoItem));
    // Nothing kept: Ctrl+Z does nothing.
    PressKeys(main, {VK_CONTROL, 'Z'});
    Settle(main);
    EXPECT_FALSE(app.HasMessageBox());
    EXPECT_EQ(ReadTiles(game), StockTiles());

    ASSERT_TRUE(DropFiles(main, {game.Root() + L"red.bmp"}));
    ASSERT_TRUE(WaitBackground(main, game, TilesOf(red)));
    const Bytes stock = ReadBytes(StockPackageOf(game));
    EXPECT_EQ(stock, MakeStockPackage(StockTiles()));
    EXPECT_TRUE(ItemEnabled(main, kRestoreItem));
    EXPECT_TRUE(ItemEnabled(main, kUndoItem));

    ASSERT_TRUE(DropFiles(main, {game.Root() + L"pattern.bmp"}));
    ASSERT_TRUE(WaitBackground(main, game, TilesOf(pattern)));
    EXPECT_EQ(ReadBytes(StockPackageOf(game)), stock);

    // Undo and redo, from the menu and with Ctrl+Z.
    EXPECT_FALSE(ChooseUndo(app, main));
    EXPECT_TRUE(WaitBackground(main, game, TilesOf(red)));
    PressKeys(main, {VK_CONTROL, 'Z'});
    EXPECT_TRUE(WaitBackground(main, game, TilesOf(pattern)));

    // The restore brings the game's own background back, and can be undone too.
    const auto box = ChooseRestore(app, main);
    EXPECT_FALSE(box) << Narrow(box ? box->text : L"");
    EXPECT_TRUE(WaitBackground(main, game, StockTiles()));
    EXPECT_FALSE(ChooseUndo(app, main));
    EXPECT_TRUE(WaitBackground(main, game, TilesOf(pattern)));
    EXPECT_EQ(ReadBytes(StockPackageOf(game)), stock);
    EXPECT_EQ(BackgroundFiles(game).size(), 12u);
    EXPECT_TRUE(app.Close());

    // A later run finds both, and a game whose background has changed since
    // still keeps the package of the first.
    WriteTiles(game, TilesOf(red));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"pattern.bmp"));
    EXPECT_EQ(ReadBytes(StockPackageOf(game)), stock);
    Velmora later;
    main = later.Open(game);
    EXPECT_TRUE(ItemEnabled(main, kRestoreItem));
    EXPECT_TRUE(ItemEnabled(main, kUndoItem));
    EXPECT_FALSE(ChooseUndo(later, main));
    EXPECT_TRUE(WaitBackground(main, game, TilesOf(red)));
    EXPECT_TRUE(later.Close());
}

// Only a whole background is packed as the game's own; a name already taken,
// by a file or a folder, is never replaced. The previous background is kept
// as it stood, absent tiles included: undoing removes the tiles the
// conversion added.
TEST(KeptBackgrounds, OnlyAWholeBackgroundIsPackedAndAbsentTilesComeBackAbsent)
{
    const struct Case {
        const char* name;
        std::function<void(const GameFolder&)> prepare;
        bool packed;
    } cases[] = {
        {"empty background folder", [](const GameFolder&) {}, false},
        {"eleven tiles", [](const GameFolder& g) {
             WriteTiles(g, StockTiles());
             DeleteFileW(g.Tile(7).c_str());
         }, false},
        {"an empty tile", [](const GameFolder& g) {
             WriteTiles(g, StockTiles());
             WriteBytes(g.Tile(3), {});
         }, false},
        {"a package of the player's own", [](const GameFolder& g) {
             WriteTiles(g, StockTiles());
             WriteText(StockPackageOf(g), "mine");
         }, false},
        {"a folder of the package's name", [](const GameFolder& g) {
             WriteTiles(g, StockTiles());
             CreateDirectoryW(StockPackageOf(g).c_str(), nullptr);
         }, false},
        {"twelve tiles", [](const GameFolder& g) { WriteTiles(g, StockTiles()); }, true},
    };
    const Image picture = Pattern(80, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        WriteConfig(game, kIdentity);
        WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
        c.prepare(game);
        const std::vector<Bytes> before = ReadTiles(game);
        const std::string package = Entry(StockPackageOf(game));

        ASSERT_TRUE(RunSetBg(game, game.Root() + L"photo.bmp"));
        EXPECT_EQ(ReadTiles(game), TilesOf(picture));
        if (c.packed)
            EXPECT_EQ(ReadBytes(StockPackageOf(game)), MakeStockPackage(StockTiles()));
        else
            EXPECT_EQ(Entry(StockPackageOf(game)), package);

        Velmora app;
        HWND main = app.Open(game);
        EXPECT_FALSE(ChooseUndo(app, main));
        EXPECT_TRUE(WaitBackground(main, game, before));
        EXPECT_TRUE(app.Close());
    }
}

// Packing the game's background or keeping the previous one fails on a full
// disk or in a folder that takes no new file: the error is shown with its
// usual text and no tile has changed.
TEST(KeptBackgrounds, APackageThatCannotBeWrittenLeavesEveryTile)
{
    const Image picture = Pattern(80, 60);
    {
        GameFolder game;
        WriteConfig(game, kIdentity);
        WriteTiles(game, StockTiles());
        WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
        Velmora app;
        HWND main = nullptr;
        {
            ImmutableScope locked(game.Root());
            main = app.Open(game, L"/setbg \"" + game.Root() + L"photo.bmp\"");
            MessageBoxInfo box;
            ASSERT_TRUE(WaitBox(app, {L"Cannot create file \"" + StockPackageOf(game) + L"\". "}, box));
            EXPECT_EQ(ReadTiles(game), StockTiles());
            EXPECT_TRUE(Dismiss(box.window));
        }
        EXPECT_FALSE(ItemEnabled(main, kRestoreItem));
        EXPECT_FALSE(ItemEnabled(main, kUndoItem));
        EXPECT_TRUE(app.Close());
        EXPECT_EQ(ReadTiles(game), StockTiles());
        EXPECT_FALSE(FileExists(StockPackageOf(game)));
        EXPECT_FALSE(FileExists(StockPackageOf(game) + L".new"));
    }
    for (const bool stockThere : {false, true}) {
        // With the stock package there, only the previous background is written.
        SCOPED_TRACE(stockThere);
        GameFolder game;
        std::vector<DiskFile> files;
        for (int i = 0; i < 12; ++i)
            files.push_back({game.Tile(i).substr(game.Root().size()), StockTile(i)});
        if (stockThere)
            files.push_back({L"cs16img.ipk", {'m', 'i', 'n', 'e'}});
        FullDiskGame disk(game, "", files);
        WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
        Velmora app;
        app.Start(disk.Exe(), L"/setbg \"" + game.Root() + L"photo.bmp\"");
        MessageBoxInfo box;
        ASSERT_TRUE(WaitBox(app, {L"Disk full."}, box));
        for (const DiskFile& file : files)
            EXPECT_EQ(ReadBytes(disk.Root() + file.path), file.bytes) << Narrow(file.path);
        EXPECT_TRUE(Dismiss(box.window));
        app.Kill();
        EXPECT_EQ(FileExists(disk.Root() + L"cs16img.ipk"), stockThere);
        EXPECT_FALSE(FileExists(disk.Root() + L"Velmora-previous.ipk"));
        EXPECT_FALSE(FileExists(disk.Root() + L"cs16img.ipk.new"));
        EXPECT_FALSE(FileExists(disk.Root() + L"Velmora-previous.ipk.new"));
    }
}

// A previous background that cannot be read changes nothing: a package
// deleted since the menu showed the command, or one that is damaged.
TEST(KeptBackgrounds, APreviousBackgroundThatCannotBeReadChangesNothing)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    WriteTiles(game, StockTiles());
    const Image picture = Pattern(80, 60);
    WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"photo.bmp"));
    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(ItemEnabled(main, kUndoItem));

    Bytes entry = MakeStockTileEntry(StockTile(5));
    entry[6] ^= 0xFF;
    const struct {
        const char* name;
        Bytes package;
        std::wstring error;
        int icon;
    } cases[] = {
        {"damaged tile entry", samples::PackageWithEntry(StockTiles(), 5, entry), L"Error.", kErrorIcon},
        {"not a package", Bytes{'n', 'o'}, kNoPrevious, kNoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PreviousPackageOf(game), c.package);
        const auto box = ChooseUndo(app, main);
        ASSERT_TRUE(box);
        CheckBox(*box, {c.error, L"CS Velmora", c.icon, main});
        AnswerAndSettle(box->window, IDOK, main);
        EXPECT_EQ(ReadTiles(game), TilesOf(picture));
        EXPECT_EQ(ReadBytes(PreviousPackageOf(game)), c.package);
    }
    // Deleted while the menu shows the command: the message, and the command goes grey.
    DeleteFileW(PreviousPackageOf(game).c_str());
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(111, 0), 0);
    Settle(main);
    EXPECT_FALSE(app.HasMessageBox());
    EXPECT_FALSE(ItemEnabled(main, kUndoItem));
    EXPECT_EQ(ReadTiles(game), TilesOf(picture));
    EXPECT_TRUE(app.Close());
}
