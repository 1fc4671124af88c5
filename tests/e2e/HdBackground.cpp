#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "../unit/JpegSamples.h"
#include "Backgrounds.h"
#include "Driver.h"
#include "Form2Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "ui/Form2.h"

using namespace form2;

namespace {

const wchar_t* const kLayoutFiles[] = {L"HD_BackgroundLayout.txt", L"HD_BackgroundLoadingLayout.txt"};
const char kGame[] = "game \"Counter-Strike\"\r\nurl_info \"www.counter-strike.net\"\r\n";
const int kHdTabIndex = 3;

std::wstring Liblist(const GameFolder& game) { return game.Root() + L"CSTRIKE\\liblist.gam"; }
std::wstring Resources(const GameFolder& game) { return game.Root() + L"CSTRIKE\\RESOURCE\\"; }
std::wstring GameHdPackageOf(const GameFolder& game) { return game.Root() + L"Velmora-game-hd.ipk"; }

std::string SizeLines(int width, int height)
{
    return "HdWidth=" + std::to_string(width) + "\r\nHdHeight=" + std::to_string(height) + "\r\n";
}

std::set<std::wstring> ClassicTileNames(const GameFolder& game)
{
    std::set<std::wstring> names;
    for (int t = 0; t < 12; ++t)
        names.insert(game.Tile(t).substr(game.Background().size()));
    return names;
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.size() < 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        fields.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos)
            return fields;
        begin = end + 1;
    }
}

// The HD background as the engine finds it: the layout file, and the canvas
// its tiles make where it places them.
struct HdBackground {
    std::string layout;
    int width = 0, height = 0;
    std::vector<std::wstring> tiles;   // file names, in layout order
    Image canvas;
};

// Reads the layout and places every tile it lists. The layout must be the
// engine's format: ASCII lines ending in CRLF, "resolution\t<W>\t<H>", an
// empty line, then one line a tile row by row, the rows separated by empty
// lines; tiles of 256x256 but for the last column and row, named by row (from 1)
// and column (from a); the second layout file the same. Each tile is a
// 24-bit TGA written as the classic tiles are (kIdentity: rows from the top).
void ReadHdBackground(const GameFolder& game, HdBackground& hd)
{
    hd = HdBackground{};
    hd.layout = ReadText(Resources(game) + kLayoutFiles[0]);
    ASSERT_EQ(ReadText(Resources(game) + kLayoutFiles[1]), hd.layout) << "the two layout files differ";
    std::vector<std::string> lines = Split(hd.layout, '\n');
    ASSERT_EQ(lines.back(), "") << "the last line has no line end";
    lines.pop_back();
    ASSERT_FALSE(lines.empty());
    for (std::string& line : lines) {
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "a line without CRLF: " << line;
        line.pop_back();
        ASSERT_EQ(line.find('\r'), std::string::npos) << line;
    }
    const std::vector<std::string> first = Split(lines[0], '\t');
    ASSERT_TRUE(first.size() == 3 && first[0] == "resolution" && IsDigits(first[1]) && IsDigits(first[2]))
        << lines[0];
    hd.width = std::stoi(first[1]);
    hd.height = std::stoi(first[2]);
    ASSERT_TRUE(hd.width > 0 && hd.height > 0);
    hd.canvas = Image(hd.width, hd.height, 0xDEADBE);
    std::vector<bool> covered(static_cast<std::size_t>(hd.width) * hd.height, false);
    long long area = 0;
    int row = 0, column = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            ASSERT_TRUE(i + 1 < lines.size() && !lines[i + 1].empty()) << "empty line " << i << " ends no row";
            ++row;
            column = 0;
            continue;
        }
        ASSERT_GT(row, 0) << "no empty line after the resolution";
        const std::vector<std::string> f = Split(line, '\t');
        const std::string name = "velmora_" + std::to_string(row) + "_" + static_cast<char>('a' + column) + "_loading";
        ASSERT_TRUE(f.size() == 4 && f[0] == "resource/background/" + name + ".tga" && f[1] == "fit" &&
                    f[2] == std::to_string(256 * column) && f[3] == std::to_string(256 * (row - 1)))
            << "line " << i << ": " << line;
        const int left = 256 * column, top = 256 * (row - 1);
        ++column;
        ASSERT_TRUE(left < hd.width && top < hd.height) << line;
        const int w = std::min(256, hd.width - left), h = std::min(256, hd.height - top);
        const Bytes tga = ReadBytes(game.Background() + Widen(name) + L".tga");
        const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0,
                              static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                              static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0x18, 0x20};
        ASSERT_EQ(tga.size(), header.size() + static_cast<std::size_t>(w) * h * 3) << name;
        ASSERT_TRUE(std::equal(header.begin(), header.end(), tga.begin())) << name << ": header";
        const std::uint8_t* p = tga.data() + header.size();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, p += 3) {
                const std::size_t at = static_cast<std::size_t>(top + y) * hd.width + left + x;
                ASSERT_FALSE(covered[at]) << name << " overlaps at " << left + x << "," << top + y;
                covered[at] = true;
                hd.canvas.Row(top + y)[left + x] = PackRgb(p[2], p[1], p[0]);
            }
        area += static_cast<long long>(w) * h;
        hd.tiles.push_back(Widen(name) + L".tga");
    }
    ASSERT_EQ(area, static_cast<long long>(hd.width) * hd.height) << "the tiles leave some of the canvas bare";
}

// Canvases compared pixel by pixel; the first difference is reported.
void ExpectSameCanvas(const Image& got, const Image& want)
{
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            ASSERT_EQ(got.At(x, y), want.At(x, y)) << "at " << x << "," << y;
}

// Every file of the background folder, and the layout files, by name. It may
// be taken while the program changes them: a file gone before it is read
// counts as absent.
using Snapshot = std::map<std::wstring, Bytes>;
Snapshot SnapshotOf(const GameFolder& game)
{
    Snapshot files;
    const auto add = [&](const std::wstring& key, const std::wstring& path) {
        try {
            files[key] = ReadBytes(path);
        } catch (const std::runtime_error&) {
        }
    };
    for (const std::wstring& name : BackgroundFiles(game))
        add(name, game.Background() + name);
    for (const wchar_t* name : kLayoutFiles)
        if (FileExists(Resources(game) + name))
            add(std::wstring(L"RESOURCE\\") + name, Resources(game) + name);
    return files;
}

// The names that are missing, added or changed; empty when the two agree.
std::string Differences(const Snapshot& want, const Snapshot& got)
{
    std::string out;
    for (const auto& [name, bytes] : want) {
        const auto found = got.find(name);
        if (found == got.end())
            out += " missing " + Narrow(name) + ";";
        else if (found->second != bytes)
            out += " changed " + Narrow(name) + ";";
    }
    for (const auto& entry : got)
        if (!want.count(entry.first))
            out += " added " + Narrow(entry.first) + ";";
    return out;
}

enum class Command { Undo, Restore };
// Chooses the command, which must show no box, and waits until the files
// are exactly `want` and the window takes commands again.
void ExpectChange(const Velmora& app, HWND main, const GameFolder& game, Command command, const Snapshot& want,
                  const char* what)
{
    const auto box = command == Command::Undo ? ChooseUndo(app, main) : ChooseRestore(app, main);
    EXPECT_FALSE(box) << what << ": " << Narrow(box ? box->text : L"");
    EXPECT_TRUE(WaitUntil([&] { return SnapshotOf(game) == want && ItemEnabled(main, L"Выбрать картинку"); },
                          std::chrono::seconds(60)))
        << what << ":" << Differences(want, SnapshotOf(game));
}

std::set<std::wstring> Names(const std::vector<std::wstring>& names) { return {names.begin(), names.end()}; }

// A game with these settings (and this liblist.gam, when it has one) converts
// the picture through /setbg.
void ConvertInGame(const GameFolder& game, const std::string& config, const std::optional<std::string>& liblist,
                   const Image& picture)
{
    WriteConfig(game, kIdentity, config);
    if (liblist)
        WriteText(Liblist(game), *liblist);
    WriteBytes(game.Root() + L"photo.bmp", Bmp24(picture));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"photo.bmp"));
}

// The read-only attribute on a file for the lifetime of the object.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(std::wstring path) : path_(std::move(path))
    {
        if (!SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY))
            throw std::runtime_error("cannot make " + Narrow(path_) + " read-only");
    }
    ~ReadOnlyScope() { SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL); }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    std::wstring path_;
};

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
// Where a canvas is not white.
Box InkBox(const Image& canvas)
{
    Box box;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.At(x, y) != kWhite) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

}  // namespace

// The game's liblist.gam turns the HD background on (the key in any letter
// case, the value quoted or not), or the setting does without it. The tiles
// placed where the layout says make the picture stretched over the HD canvas,
// to the last, narrower column and shorter row; the classic tiles are those
// of a run without HD, and nothing else lands in the background folder.
TEST(HdBackground, TilesPlacedByTheLayoutMakeTheStretchedCanvas)
{
    const struct Case {
        const char* name;
        Image picture;
        std::optional<std::string> liblist;
        std::string config;
        int width, height;
    } cases[] = {
        {"the picture's own size, switched on by the game", Pattern(1000, 600),
         std::string(kGame) + "HD_Background 1\r\n", SizeLines(1000, 600), 1000, 600},
        {"a small picture, switched on by the setting", Pattern(130, 70), std::nullopt,
         "HdBackground=1\r\n" + SizeLines(700, 520), 700, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        ASSERT_NO_FATAL_FAILURE(ConvertInGame(game, c.config, c.liblist, c.picture));

        HdBackground hd;
        ASSERT_NO_FATAL_FAILURE(ReadHdBackground(game, hd));
        EXPECT_EQ(hd.width, c.width);
        EXPECT_EQ(hd.height, c.height);
        ExpectSameCanvas(hd.canvas, Stretched(c.picture, c.width, c.height));
        EXPECT_TRUE(ReadTiles(game) == TilesOf(c.picture)) << "the classic tiles differ";
        std::set<std::wstring> expected = ClassicTileNames(game);
        expected.insert(hd.tiles.begin(), hd.tiles.end());
        EXPECT_EQ(Names(BackgroundFiles(game)), expected);
        // The game had no layout of its own: that is what is kept.
        EXPECT_TRUE(FileExists(GameHdPackageOf(game)));
    }
}

// Without the game's switch, or with the setting off whatever the game says,
// a conversion writes the classic tiles alone and keeps nothing of HD.
TEST(HdBackground, NothingOfHdWithoutTheGamesSwitchOrWithTheSettingOff)
{
    const struct Case {
        const char* name;
        std::optional<std::string> liblist;
        std::string config;
    } cases[] = {
        {"no liblist.gam", std::nullopt, ""},
        {"no hd_background line", kGame, ""},
        {"hd_background 0", std::string(kGame) + "hd_background \"0\"\r\n", SizeLines(1000, 600)},
        {"the setting off", std::string(kGame) + "hd_background \"1\"\r\n", "HdBackground=0\r\n"},
    };
    const Image picture = Pattern(130, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        ASSERT_NO_FATAL_FAILURE(ConvertInGame(game, c.config, c.liblist, picture));
        EXPECT_TRUE(ReadTiles(game) == TilesOf(picture)) << "the classic tiles differ";
        EXPECT_EQ(Names(BackgroundFiles(game)), ClassicTileNames(game));
        EXPECT_EQ(FolderEntries(Resources(game), Entries::FilesOnly), std::vector<std::wstring>{});
        EXPECT_FALSE(FileExists(GameHdPackageOf(game)));
    }
}

// Without a size of its own (either side 0 or absent) the canvas is the
// screen's; a size outside the engine's bounds is brought within them.
TEST(HdBackground, TheScreenSizeUnlessASizeIsSet)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    const int screenWidth = static_cast<int>(mode.dmPelsWidth), screenHeight = static_cast<int>(mode.dmPelsHeight);
    if (screenWidth < 640 || screenWidth > 3840 || screenHeight < 480 || screenHeight > 1600)
        GTEST_SKIP() << "the screen, " << screenWidth << "x" << screenHeight << ", is not an HD canvas as it is";
    const struct Case {
        std::string config;
        int width, height;
    } cases[] = {
        {"", screenWidth, screenHeight},
        {"HdWidth=900\r\n", screenWidth, screenHeight},
        {"HdWidth=0\r\nHdHeight=900\r\n", screenWidth, screenHeight},
        {SizeLines(5000, 100), 3840, 480},
        {SizeLines(-1, 99999), 640, 1600},
    };
    GameFolder game;
    WriteText(Liblist(game), std::string(kGame) + "hd_background \"1\"\r\n");
    WriteBytes(game.Root() + L"white.bmp", Bmp24(Image(8, 6, kWhite)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        WriteConfig(game, kIdentity, c.config);
        ASSERT_TRUE(RunSetBg(game, game.Root() + L"white.bmp"));
        HdBackground hd;
        ASSERT_NO_FATAL_FAILURE(ReadHdBackground(game, hd));
        EXPECT_EQ(hd.width, c.width);
        EXPECT_EQ(hd.height, c.height);
    }
}

// The game's own layout files and tiles are never lost: the layouts (or
// their absence) are kept once, before the program first writes HD files;
// a smaller layout takes away the tiles of a larger one; "Вернуть предыдущий
// фон" brings back the HD files of the change before, and "Восстановить
// картинку" the game's own background exactly, with none of the program's
// HD files left.
TEST(HdBackground, TheGamesOwnFilesComeBackAndEveryChangeCanBeUndone)
{
    for (const bool gameHasLayouts : {true, false}) {
        SCOPED_TRACE(gameHasLayouts ? "the game has layout files" : "the game has none");
        GameFolder game;
        WriteConfig(game, kIdentity, SizeLines(1000, 600));
        WriteText(Liblist(game), std::string(kGame) + "hd_background \"1\"\r\n");
        WriteTiles(game, StockTiles());
        WriteText(game.Background() + L"game_own.tga", "the game's own tile");
        WriteText(game.Background() + L"velmora_0_a_loading.tga", "a look-alike of the game's");
        if (gameHasLayouts) {
            WriteText(Resources(game) + kLayoutFiles[0],
                      "resolution\t1920\t1080\r\n\r\nresource/background/game_own.tga\tfit\t0\t0\r\n");
            WriteText(Resources(game) + kLayoutFiles[1], "resolution\t800\t600\n\nloading\n");
        }
        const Snapshot stock = SnapshotOf(game);
        const Image first = Pattern(1000, 600), second = Pattern(90, 50);
        WriteBytes(game.Root() + L"first.bmp", Bmp24(first));
        WriteBytes(game.Root() + L"second.bmp", Bmp24(second));

        ASSERT_TRUE(RunSetBg(game, game.Root() + L"first.bmp"));
        const Snapshot large = SnapshotOf(game);
        const Bytes gameHd = ReadBytes(GameHdPackageOf(game));
        EXPECT_FALSE(gameHd.empty());
        HdBackground hd;
        ASSERT_NO_FATAL_FAILURE(ReadHdBackground(game, hd));
        EXPECT_EQ(hd.tiles.size(), 12u);
        {
            // Undoing the first HD write leaves the game as it was, and back again.
            Velmora app;
            HWND main = app.Open(game);
            ExpectChange(app, main, game, Command::Undo, stock, "undoing the first");
            ExpectChange(app, main, game, Command::Undo, large, "undoing the undo");
            EXPECT_TRUE(app.Close());
        }

        WriteConfig(game, kIdentity, SizeLines(640, 480));
        ASSERT_TRUE(RunSetBg(game, game.Root() + L"second.bmp"));
        ASSERT_NO_FATAL_FAILURE(ReadHdBackground(game, hd));
        ExpectSameCanvas(hd.canvas, Stretched(second, 640, 480));
        std::set<std::wstring> expected = ClassicTileNames(game);
        expected.insert(hd.tiles.begin(), hd.tiles.end());
        expected.insert({L"game_own.tga", L"velmora_0_a_loading.tga"});
        EXPECT_EQ(Names(BackgroundFiles(game)), expected);
        EXPECT_EQ(ReadText(game.Background() + L"game_own.tga"), "the game's own tile");
        EXPECT_EQ(ReadText(game.Background() + L"velmora_0_a_loading.tga"), "a look-alike of the game's");
        EXPECT_EQ(ReadBytes(GameHdPackageOf(game)), gameHd);

        Velmora app;
        HWND main = app.Open(game);
        ExpectChange(app, main, game, Command::Undo, large, "undoing the smaller");
        ExpectChange(app, main, game, Command::Restore, stock, "the restore");
        ExpectChange(app, main, game, Command::Undo, large, "undoing the restore");
        EXPECT_TRUE(app.Close());
        EXPECT_EQ(ReadBytes(GameHdPackageOf(game)), gameHd);
    }
}

// The engine scales the HD background by its height, so the caption is drawn
// that much larger and further from the corner: on a 2000x1200 canvas twice
// as large as on 800x600, and at twice its place, not 2.5 times across.
TEST(HdBackground, TheCaptionScalesWithTheCanvasHeight)
{
    GameFolder game;
    WriteConfig(game, kIdentity,
                "HdBackground=1\r\n" + SizeLines(2000, 1200) +
                    "Text=1\r\nText_value=Velmora\r\nfont.color=255\r\nfont.name=Arial\r\nfont.size=20\r\n"
                    "font.style=0\r\ntextpos.x=300\r\ntextpos.y=100\r\n");
    WriteBytes(game.Root() + L"white.bmp", Bmp24(Image(80, 60, kWhite)));
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"white.bmp"));
    const Box classic = InkBox(CanvasFromTiles(game));
    HdBackground hd;
    ASSERT_NO_FATAL_FAILURE(ReadHdBackground(game, hd));
    const Box wide = InkBox(hd.canvas);
    ASSERT_GE(classic.right, classic.left);
    ASSERT_GE(wide.right, wide.left);
    EXPECT_NEAR(classic.left, 300, 4);
    // The glyphs are hinted at each size, so their edges move by a pixel or
    // two; a place or size scaled otherwise misses by tens.
    EXPECT_NEAR(wide.left, 2 * classic.left, 3);
    EXPECT_NEAR(wide.top, 2 * classic.top, 4);
    EXPECT_NEAR(wide.Width(), 2 * classic.Width(), 8);
    EXPECT_NEAR(wide.Height(), 2 * classic.Height(), 4);
    // In the font colour alone: red added to white, green and blue alike.
    for (std::uint32_t p : hd.canvas.pixels)
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
}

// The "HD-фон" tab's game switch rewrites the value of liblist.gam's
// hd_background line at once (or adds the line, in the file's own line
// ends), every other byte kept; the program's own switch, following the
// game, follows it. A file that is missing or cannot be written is reported
// and stays as it was, and so does the box.
TEST(HdBackground, TheGameSwitchRewritesOnlyItsLineInLiblist)
{
    enum class Lock { None, ReadOnly, Immutable };
    const std::string on = "hd_background \"1\"", off = "hd_background \"0\"";
    const struct Case {
        const char* name;
        std::optional<std::string> before;   // nothing: no file
        bool shownOn;
        std::string after;                   // empty: the write is refused
        Lock lock = Lock::None;
    } cases[] = {
        {"CRLF, off", kGame + off + "\r\n", false, kGame + on + "\r\n"},
        {"LF, no line", "game \"cs\"\nurl_info \"x\"\n", false, "game \"cs\"\nurl_info \"x\"\n" + on + "\n"},
        {"no line end at the end", "game \"cs\"\r\nurl_info \"x\"", false,
         "game \"cs\"\r\nurl_info \"x\"\r\n" + on + "\r\n"},
        {"another key's value names it", "gamedll \"dlls\\hd_background.dll\"\r\nhd_background_x \"1\"\r\n", false,
         "gamedll \"dlls\\hd_background.dll\"\r\nhd_background_x \"1\"\r\n" + on + "\r\n"},
        {"on, with a comment", kGame + on + " // the new menu\r\n" + kGame, true,
         kGame + off + " // the new menu\r\n" + kGame},
        {"missing", std::nullopt, false, ""},
        {"read-only", kGame + off + "\r\n", false, "", Lock::ReadOnly},
        {"immutable", kGame + on + "\r\n", true, "", Lock::Immutable},
    };
    GameFolder game;
    const std::wstring path = Liblist(game);
    Velmora app;
    HWND main = app.Open(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(path.c_str());
        if (c.before)
            WriteText(path, *c.before);
        std::unique_ptr<ImmutableScope> immutable;
        std::unique_ptr<ReadOnlyScope> readOnly;
        if (c.lock == Lock::Immutable)
            immutable = std::make_unique<ImmutableScope>(path);
        if (c.lock == Lock::ReadOnly)
            readOnly = std::make_unique<ReadOnlyScope>(path);

        HWND form = OpenSettings(app, main);
        ASSERT_NE(form, nullptr);
        ClickTab(DialogItem(form, kPageControl1), app.Pid(), kHdTabIndex);
        ASSERT_TRUE(WaitUntil([&] { return VisiblePages(form) == std::vector<int>{kTabSheet4}; }));
        HWND theGames = DialogItem(form, kCheckBox11), own = DialogItem(form, kCheckBox10);
        EXPECT_EQ(IsChecked(theGames), c.shownOn);
        EXPECT_EQ(IsChecked(own), c.shownOn);
        Click(theGames);
        if (c.after.empty()) {
            MessageBoxInfo box;
            ASSERT_TRUE(WaitBox(app, {L"Unable to write to " + path + L"."}, box));
            EXPECT_TRUE(Dismiss(box.window));
            Settle(form);
            EXPECT_EQ(IsChecked(theGames), c.shownOn);
            EXPECT_EQ(IsChecked(own), c.shownOn);
            if (c.before)
                EXPECT_EQ(ReadText(path), *c.before);
            else
                EXPECT_FALSE(FileExists(path));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return ReadText(path) == c.after; })) << ReadText(path);
            Settle(form);
            EXPECT_EQ(IsChecked(theGames), !c.shownOn);
            EXPECT_EQ(IsChecked(own), !c.shownOn);
        }
        EXPECT_EQ(FolderEntries(game.Root() + L"CSTRIKE\\", Entries::FilesOnly),
                  c.before ? std::vector<std::wstring>{L"liblist.gam"} : std::vector<std::wstring>{});
        ASSERT_TRUE(CloseSettings(form, CloseWay::Button1));
    }
    EXPECT_TRUE(app.Close());
}

// With the HD background on, a large photo with restart markers is decoded
// in bands on several threads; any file that is not plainly such a photo is
// decoded from the front. Either way the classic tiles are those of a run
// with HD off, which decodes on one thread: for the photo, the same with
// fill bytes before its stuffed zeros, with its data damaged late, and for
// files crafted to hold far more scan data than their pictures need.
TEST(HdBackground, ClassicTilesAreTheSameWithHdOnAndOffForAnyJpeg)
{
    std::uint32_t seed = 99;
    const std::vector<std::uint8_t> photo = MakeJpeg(
        2400, 1000, false, 90,
        [&](int x, int y, std::uint8_t* rgb) {
            seed = seed * 1664525u + 1013904223u;
            rgb[0] = static_cast<std::uint8_t>(x * 255 / 2400);
            rgb[1] = static_cast<std::uint8_t>(y * 255 / 1000 ^ (seed >> 29));
            rgb[2] = static_cast<std::uint8_t>((x ^ y) & 255);
        },
        false, [](jpeg_compress_struct& cinfo) { cinfo.restart_in_rows = 1; });
    std::vector<std::uint8_t> filled = photo, damaged = photo;
    for (std::size_t i = 2000, n = 0; i + 1 < filled.size() && n < 5; ++i)
        if (filled[i] == 0xFF && filled[i + 1] == 0x00) {
            filled.insert(filled.begin() + static_cast<long>(i), {0xFF, 0xFF});
            i += filled.size() / 6;
            ++n;
        }
    for (std::size_t i = damaged.size() * 7 / 8; i < damaged.size() * 7 / 8 + 40; i += 7)
        damaged[i] ^= 0x5A;
    const struct {
        const char* what;
        std::vector<std::uint8_t> jpeg;
    } cases[] = {
        {"a photo with restart markers", photo},
        {"fill bytes before stuffed zeros", filled},
        {"damaged late", damaged},
        {"crafted, 8 MiB of scan data", CraftedJpeg(2000, 1008, 1, 1, 8u << 20)},
        {"crafted with restart markers", CraftedJpeg(2000, 1008, 1, 1, 8u << 20, 250)},
        {"crafted 4:2:0 with restart markers", CraftedJpeg(3000, 2000, 2, 2, 8u << 20, 188)},
    };
    GameFolder game;
    const std::wstring path = game.Root() + L"photo.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.jpeg);
        WriteConfig(game, kIdentity);
        ASSERT_TRUE(RunSetBg(game, path));
        const std::vector<Bytes> alone = ReadTiles(game);
        WriteConfig(game, kIdentity, "HdBackground=1\r\n" + SizeLines(1920, 1080));
        ASSERT_TRUE(RunSetBg(game, path));
        EXPECT_TRUE(ReadTiles(game) == alone) << "the classic tiles differ with HD on";
    }
}
