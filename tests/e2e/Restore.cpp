#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "../unit/PackageSamples.h"
#include "keep/StockPackageWriter.h"

using samples::StreamOf;
using samples::WithLength;
using samples::ZlibWithDictionary;

namespace {

const wchar_t kNotFound[] = L"Не найден файл \"cs16img.ipk\".";

std::wstring Package(const GameFolder& game) { return StockPackageOf(game); }
std::wstring Fixture(const wchar_t* name) { return TestProgramFolder() + L"fixtures\\" + name; }

// Runs MakeStockPackage.exe with the arguments and returns its exit code.
DWORD RunTool(const std::wstring& arguments)
{
    Velmora tool;
    tool.Start(TestProgramFolder() + L"MakeStockPackage.exe", arguments);
    EXPECT_TRUE(tool.WaitExit(std::chrono::seconds(60)));
    return tool.ExitCode();
}

bool N10Enabled(HWND main) { return ItemEnabled(main, kRestoreItem); }

// A package of the stock tiles whose entry `tile` (0-based) is replaced.
Bytes PackageWithEntry(int tile, Bytes entry) { return samples::PackageWithEntry(StockTiles(), tile, std::move(entry)); }

// One restore from a package and what it must leave: the error shown (none
// for success), and the tiles, with tiles before `failsAt` replaced.
struct Case {
    const char* name;
    std::function<void(const GameFolder&)> prepare;
    // Empty: success, nothing shown. {bg} stands for the background folder;
    // a text ending in a blank is the start of the message.
    std::wstring error;
    int failsAt;          // 0-based tile; 12 when all are written
    std::vector<Bytes> expected = StockTiles();
    std::function<void(const GameFolder&)> cleanup = nullptr;
};

void RunCases(const std::vector<Case>& cases)
{
    GameFolder game;
    WriteBytes(Package(game), MakeStockPackage(StockTiles()));
    Velmora app;
    HWND main = app.Open(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring error = c.error;
        if (auto at = error.find(L"{bg}"); at != std::wstring::npos)
            error.replace(at, 4, game.Background());
        WriteOldTiles(game);
        c.prepare(game);
        const auto box = ChooseRestore(app, main);
        if (error.empty()) {
            EXPECT_FALSE(box) << Narrow(box ? box->text : L"");
        } else if (!box) {
            ADD_FAILURE() << "no error box";
        } else {
            CheckBox(*box, {error, L"CS Velmora", kErrorIcon, main});
            AnswerAndSettle(box->window, IDOK, main);
        }
        const auto tiles = ReadTiles(game);
        for (int i = 0; i < 12; ++i) {
            if (i < c.failsAt)
                EXPECT_EQ(tiles[i], c.expected[i]) << "tile " << i + 1 << " not restored";
            else if (FileExists(game.Tile(i)))
                EXPECT_EQ(tiles[i], OldTile(i)) << "tile " << i + 1 << " touched";
        }
        EXPECT_TRUE(N10Enabled(main));
        // The package is closed again: it can be deleted at once.
        EXPECT_TRUE(DeleteFileW(Package(game).c_str()));
        if (c.cleanup)
            c.cleanup(game);
    }
    EXPECT_FALSE(FileExists(game.Root() + L"package-code-ran.txt"));
    EXPECT_TRUE(app.Close());
}

std::function<void(const GameFolder&)> Writes(Bytes package)
{
    return [package](const GameFolder& game) { WriteBytes(Package(game), package); };
}

std::function<void(const GameFolder&)> CopiesFixture(const wchar_t* name)
{
    return [name](const GameFolder& game) {
        ASSERT_TRUE(CopyFileW(Fixture(name).c_str(), Package(game).c_str(), FALSE)) << Narrow(name);
    };
}

std::vector<Bytes> FixtureTiles()
{
    static const wchar_t* const names[12] = {
        L"800_1_a_loading", L"800_1_b_loading", L"800_1_c_loading", L"800_1_d_loading",
        L"800_2_a_loading", L"800_2_b_loading", L"800_2_c_loading", L"800_2_d_loading",
        L"800_3_a_loading", L"800_3_b_loading", L"800_3_c_loading", L"800_3_d_loading",
    };
    std::vector<Bytes> tiles;
    for (const wchar_t* name : names)
        tiles.push_back(ReadBytes(Fixture(L"tiles\\") + name + L".tga"));
    return tiles;
}

}  // namespace

TEST(Restore, ConfirmsThenPutsBackTheTilesOfAPackageMadeByTheTool)
{
    GameFolder game;
    const std::wstring tilesFolder = game.Root() + L"stock";
    CreateDirectoryW(tilesFolder.c_str(), nullptr);
    for (int i = 0; i < 12; ++i)
        WriteBytes(tilesFolder + L"\\" + game.Tile(i).substr(game.Background().size()), StockTile(i));
    ASSERT_EQ(RunTool(L"\"" + tilesFolder + L"\" \"" + Package(game) + L"\""), 0u);
    EXPECT_NE(RunTool(L""), 0u);
    WriteOldTiles(game);
    WriteBytes(game.Background() + L"other.txt", {'k', 'e', 'e', 'p'});

    Velmora app;
    HWND main = app.Open(game);
    ASSERT_TRUE(N10Enabled(main));

    // The confirmation, answered No: nothing happens.
    ChooseMenuItem(main, kRestoreItem);
    MessageBoxInfo confirm;
    ASSERT_TRUE(app.WaitMessageBox(confirm));
    EXPECT_EQ(confirm.text, L"Точно восстановить?");
    EXPECT_EQ(confirm.caption, L"Восстановление");
    EXPECT_EQ(confirm.owner, main);
    EXPECT_EQ(confirm.buttons.size(), 2u);
    EXPECT_NE(GetDlgItem(confirm.window, IDYES), nullptr);
    EXPECT_NE(GetDlgItem(confirm.window, IDNO), nullptr);
    auto isDefault = [&](int id) {
        return (GetWindowLongW(GetDlgItem(confirm.window, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    EXPECT_TRUE(isDefault(IDYES));
    EXPECT_FALSE(isDefault(IDNO));
    EXPECT_EQ(MessageBoxIcon(confirm.window), kQuestionIcon);
    AnswerAndSettle(confirm.window, IDNO, main);
    EXPECT_FALSE(app.HasMessageBox());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ReadBytes(game.Tile(i)), OldTile(i));
    EXPECT_TRUE(N10Enabled(main));

    // Yes: the twelve tiles come back byte for byte, twice alike, and the
    // status line says so.
    for (int round = 0; round < 2; ++round) {
        const auto box = ChooseRestore(app, main);
        EXPECT_FALSE(box) << Narrow(box ? box->text : L"");
        EXPECT_EQ(ReadTiles(game), StockTiles()) << "round " << round;
    }
    std::set<std::wstring> expected{L"other.txt"};
    for (int i = 0; i < 12; ++i)
        expected.insert(game.Tile(i).substr(game.Background().size()));
    EXPECT_EQ(BackgroundFiles(game), std::vector<std::wstring>(expected.begin(), expected.end()));
    EXPECT_EQ(ReadText(game.Background() + L"other.txt"), "keep");
    EXPECT_EQ(WindowText(FindChild(main, L"Static")), L"Стандартный фон восстановлен");
    EXPECT_TRUE(N10Enabled(main));
    EXPECT_TRUE(app.Close());
}

TEST(Restore, APackageThatCannotBeOpenedDisablesTheCommand)
{
    struct Opener {
        const char* name;
        std::function<void(const GameFolder&)> spoil;
    };
    std::optional<HeldFile> held;
    const Opener cases[] = {
        {"deleted after start", [](const GameFolder& g) { DeleteFileW(Package(g).c_str()); }},
        {"text file", [](const GameFolder& g) { WriteText(Package(g), "not a package\r\n"); }},
        {"empty file", [](const GameFolder& g) { WriteBytes(Package(g), {}); }},
        {"DOS header only", [](const GameFolder& g) {
             Bytes image = MakeStockPackage(StockTiles());
             image.resize(64);
             WriteBytes(Package(g), image);
         }},
        {"64-bit image", CopiesFixture(L"windres64.ipk")},
        {"unreadable", [&held](const GameFolder& g) { held.emplace(Package(g), 0); }},
    };
    for (const Opener& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        WriteOldTiles(game);
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        Velmora app;
        HWND main = app.Open(game);
        ASSERT_TRUE(N10Enabled(main));
        c.spoil(game);

        const auto box = ChooseRestore(app, main);
        ASSERT_TRUE(box);
        CheckBox(*box, {kNotFound, L"CS Velmora", kNoIcon});
        EXPECT_TRUE(N10Enabled(main)) << "disabled before the message is dismissed";
        AnswerAndSettle(box->window, IDOK, main);
        EXPECT_FALSE(N10Enabled(main));
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(ReadBytes(game.Tile(i)), OldTile(i));

        held.reset();
        // A good package now changes nothing: the item stays off for the run.
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        EXPECT_FALSE(N10Enabled(main));
        EXPECT_TRUE(app.Close());
    }
}

TEST(Restore, TheCommandIsOnlyEnabledByAPackageFileAtStart)
{
    for (bool folder : {false, true}) {
        GameFolder game;
        if (folder)
            CreateDirectoryW(Package(game).c_str(), nullptr);
        Velmora app;
        HWND main = app.Open(game);
        EXPECT_FALSE(N10Enabled(main)) << folder;
        if (!folder) {
            WriteBytes(Package(game), MakeStockPackage(StockTiles()));
            EXPECT_FALSE(N10Enabled(main));
        }
        EXPECT_TRUE(app.Close());
    }
}

TEST(Restore, PackagesOfTheRealToolchainAndNoCodeRun)
{
    if (!FileExists(Fixture(L"windres.ipk")))
        GTEST_SKIP() << "no package fixtures in " << Narrow(Fixture(L"")) << ": python3 or the i686 toolchain "
                        "(windres, gcc) was missing when the build was configured";
    const auto tiles = FixtureTiles();
    RunCases({
        {"windres and ld", CopiesFixture(L"windres.ipk"), L"", 12, tiles},
        {"a module with DllMain", CopiesFixture(L"marker.ipk"), L"", 12, tiles},
    });
}

TEST(Restore, DamagedEntriesStopAtTheirTile)
{
    const auto stock = StockTiles();
    const std::vector<PackageResource> eleven = samples::TileResources({stock.begin(), stock.begin() + 11});
    Bytes corrupt = MakeStockTileEntry(StockTile(3));
    corrupt[6] = 0x07;   // a block of the reserved type
    Bytes trailing = MakeStockTileEntry(StockTile(8));
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    auto shortened = stock;
    shortened[7].resize(100);

    RunCases({
        {"entries 1 to 11", Writes(MakeResourceImage(eleven)), L"Resource 12 not found.", 11},
        {"no entries", Writes(MakeResourceImage({})), L"Resource 1 not found.", 0},
        {"N is 0", Writes(PackageWithEntry(2, WithLength(0, StreamOf(StockTile(2))))), L"Invalid stream operation.", 2},
        {"bad zlib header", Writes(PackageWithEntry(1, WithLength(500, {0x78, 0x00, 1, 2, 3}))), L"Error.", 1},
        {"corrupt deflate data", Writes(PackageWithEntry(3, corrupt)), L"Error.", 3},
        {"preset dictionary", Writes(PackageWithEntry(4, WithLength(static_cast<std::uint32_t>(StockTile(4).size()),
                                                                     ZlibWithDictionary(StockTile(4))))),
         L"Error.", 4},
        {"stream ends before N", Writes(PackageWithEntry(5, WithLength(static_cast<std::uint32_t>(StockTile(5).size() + 1),
                                                                        StreamOf(StockTile(5))))),
         L"Stream read error.", 5},
        {"entry of three bytes", Writes(PackageWithEntry(6, {3, 0, 0})), L"Stream read error.", 6},
        {"N below the inflated size", Writes(PackageWithEntry(7, WithLength(100, StreamOf(StockTile(7))))), L"", 12,
         shortened},
        {"bytes after the stream", Writes(PackageWithEntry(8, trailing)), L"", 12},
    });
}

TEST(Restore, TileFilesThatCannotBeWritten)
{
    auto readOnly = [](const GameFolder& game) {
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        SetFileAttributesW(game.Tile(4).c_str(), FILE_ATTRIBUTE_READONLY);
    };
    auto writable = [](const GameFolder& game) {
        SetFileAttributesW(game.Tile(4).c_str(), FILE_ATTRIBUTE_NORMAL);
    };
    auto noFolder = [](const GameFolder& game) {
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        for (int i = 0; i < 12; ++i)
            DeleteFileW(game.Tile(i).c_str());
        RemoveDirectoryW(game.Background().c_str());
    };
    auto folderBack = [](const GameFolder& game) {
        EXPECT_EQ(GetFileAttributesW(game.Background().c_str()), INVALID_FILE_ATTRIBUTES) << "folder created";
        CreateDirectoryW(game.Background().c_str(), nullptr);
    };
    auto immutableTile = [](const GameFolder& game) {
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        MakeImmutable(game.Tile(6), true);
    };
    auto mutableTile = [](const GameFolder& game) { MakeImmutable(game.Tile(6), false); };
    auto immutableFolder = [](const GameFolder& game) {
        WriteBytes(Package(game), MakeStockPackage(StockTiles()));
        for (int i = 0; i < 12; ++i)
            DeleteFileW(game.Tile(i).c_str());
        MakeImmutable(game.Background(), true);
    };
    auto mutableFolder = [](const GameFolder& game) {
        MakeImmutable(game.Background(), false);
        EXPECT_TRUE(BackgroundFiles(game).empty());
    };
    // Tiles another program holds open: refused after a while, or written
    // when it lets go within about a second; never a stray ".new" file.
    auto held = std::make_shared<std::unique_ptr<HeldFile>>();
    auto holds = [held](int tile, DWORD share, bool letGo) {
        return [held, tile, share, letGo](const GameFolder& game) {
            WriteBytes(Package(game), MakeStockPackage(StockTiles()));
            *held = std::make_unique<HeldFile>(game.Tile(tile), share);
            if (letGo)
                (*held)->ReleaseAfter(game.Tile(tile) + L".new", std::chrono::milliseconds(300));
        };
    };
    auto release = [held](const GameFolder& game) {
        held->reset();
        for (const std::wstring& name : BackgroundFiles(game))
            EXPECT_EQ(name.substr(name.size() - 4), L".tga") << Narrow(name);
    };
    const DWORD allSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    RunCases({
        {"tile 3 held with read sharing only", holds(2, FILE_SHARE_READ, false), L"Cannot create file \"{bg}800_1_c_loading.tga\". ", 2,
         StockTiles(), release},
        {"tile 9 held with all sharing", holds(8, allSharing, false),
         L"Cannot create file \"{bg}800_3_a_loading.tga\". ", 8, StockTiles(), release},
        {"tile 11 let go", holds(10, allSharing, true), L"", 12, StockTiles(), release},
        {"immutable tile 7", immutableTile, L"Cannot create file \"{bg}800_2_c_loading.tga\". ", 6, StockTiles(),
         mutableTile},
        {"background folder that takes no file", immutableFolder, L"Cannot create file \"{bg}800_1_a_loading.tga\". ",
         0, StockTiles(), mutableFolder},
        {"read-only tile 5", readOnly, L"Cannot create file \"{bg}800_2_a_loading.tga\". ", 4, StockTiles(), writable},
        {"no background folder", noFolder, L"Cannot create file \"{bg}800_1_a_loading.tga\". ", 0, StockTiles(),
         folderBack},
    });
}
