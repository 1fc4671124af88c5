#include <gtest/gtest.h>

#include <jpeglib.h>
#include <jerror.h>

#include "../unit/JpegSamples.h"
#include "Backgrounds.h"
#include "Driver.h"
#include "MetafileSamples.h"
#include "Pictures.h"
#include "UnixTools.h"

namespace {

const wchar_t kIdleStatus[] = L"Выберите фоновую картинку...";

// What a conversion that stops at tile 5 leaves: four new tiles and the old fifth.
const std::vector<std::wstring> kFirstFiveTiles = {L"800_1_a_loading.tga", L"800_1_b_loading.tga",
                                                   L"800_1_c_loading.tga", L"800_1_d_loading.tga",
                                                   L"800_2_a_loading.tga"};

}  // namespace

TEST(ConversionErrors, UnknownExtensionIsRefusedBeforeTheFileIsRead)
{
    GameFolder game;
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {
        {L"photo.pcx", L"Unknown picture file extension (.pcx)"},
        {L"PHOTO.PCX", L"Unknown picture file extension (.PCX)"},
        {L"photo", L"Unknown picture file extension (.)"},
        {L"my.pics\\photo", L"Unknown picture file extension (.)"},
    };
    CreateDirectoryW((game.Root() + L"my.pics").c_str(), nullptr);
    for (const auto& c : cases) {
        const std::wstring path = game.Root() + c.name;
        WriteBytes(path, Bmp24(Pattern(8, 8)));   // a valid bitmap behind the wrong name
        EXPECT_EQ(RunFailingSetBg(game, path, c.text).status, kIdleStatus) << Narrow(c.name);
        EXPECT_TRUE(BackgroundFiles(game).empty()) << Narrow(c.name);
    }
}

TEST(ConversionErrors, DamagedPicturesWriteNothing)
{
    GameFolder game;
    std::vector<std::uint8_t> bmp = Bmp24(Pattern(64, 64));
    bmp.resize(bmp.size() / 2);
    WriteBytes(game.Root() + L"cut.bmp", bmp);
    WriteBytes(game.Root() + L"text.jpg", {'h', 'e', 'l', 'l', 'o'});
    // A frame header that claims no rows: libjpeg refuses it.
    std::vector<std::uint8_t> jpeg = JpegOf(Pattern(16, 16));
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 6] = 0;
            break;
        }
    WriteBytes(game.Root() + L"empty.jpeg", jpeg);
    WriteBytes(game.Root() + L"nothing.ico", {0, 0, 1, 0});

    EXPECT_EQ(RunFailingSetBg(game, game.Root() + L"cut.bmp", L"Bitmap image is not valid.").status, kIdleStatus);
    RunFailingSetBg(game, game.Root() + L"text.jpg", L"JPEG error #" + std::to_wstring(JERR_NO_SOI) + L".");
    RunFailingSetBg(game, game.Root() + L"empty.jpeg", L"JPEG error #" + std::to_wstring(JERR_EMPTY_IMAGE) + L".");
    RunFailingSetBg(game, game.Root() + L"nothing.ico", L"Icon image is not valid.");
    EXPECT_TRUE(BackgroundFiles(game).empty());
}

// A few hundred bytes can claim gigabytes of pixels or minutes of decoding:
// such pictures are refused by the limits, before anything large is
// allocated or decoded (only those checks give these messages), and the old
// tiles stay.
TEST(ConversionErrors, PicturesBeyondTheLimitsAreRefusedAtOnce)
{
    GameFolder game;
    WriteOldTiles(game);
    const struct {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        const wchar_t* text;
    } cases[] = {
        // 675 MB of coefficients for a progressive file.
        {L"huge.jpg", JpegClaiming(15000, 15000, true), L"JPEG image is too large."},
        // 400 million pixels to decode and dither, though they would fit in memory.
        {L"wide.jpeg", JpegClaiming(20000, 20000, false), L"JPEG image is too large."},
        // 200 KB of empty scans, each a walk over 24 million pixels.
        {L"scans.jpg", JpegClaiming(6000, 4000, true, 20000), L"JPEG image has too many scans."},
        // A PNG image of 16384 x 16384, a gigabyte of pixels, stated as 256 x 256 in the directory.
        {L"huge.ico", IconFileOf({{0, 0, PngClaiming(16384, 16384)}}), L"Icon image is too large."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring path = game.Root() + c.name;
        WriteBytes(path, c.bytes);
        EXPECT_EQ(RunFailingSetBg(game, path, c.text).status, kIdleStatus);
        ExpectOldTiles(game);
    }
}

TEST(ConversionErrors, MissingBackgroundFolderFailsAtTheFirstTile)
{
    GameFolder game(true, false);
    const std::wstring path = game.Root() + L"photo.bmp";
    WriteBytes(path, Bmp24(Pattern(80, 60)));
    const std::wstring status =
        RunFailingSetBg(game, path, L"Cannot create file \"" + game.Background() + L"800_1_a_loading.bmp\". ").status;
    EXPECT_EQ(status, L"Обработка изображения \"800_1_a_loading\"...");
}

TEST(ConversionErrors, UnwritableTileStaysWholeAndStopsTheConversion)
{
    GameFolder game;
    const std::wstring path = game.Root() + L"photo.bmp";
    WriteBytes(path, Bmp24(Pattern(80, 60)));
    const std::vector<std::uint8_t> old(1000, 0x5A);
    const std::wstring tile5 = game.Tile(4);
    WriteBytes(tile5, old);
    std::wstring status;
    {
        // Wine runs as root, for whom the read-only attribute stops no write.
        ImmutableScope locked(tile5);
        status = RunFailingSetBg(game, path, L"File access denied.").status;
    }
    EXPECT_EQ(status, L"Обработка изображения \"800_2_a_loading\"...");
    EXPECT_EQ(ReadBytes(tile5), old);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(FileExists(game.Tile(t))) << t;
    for (int t = 5; t < 12; ++t)
        EXPECT_FALSE(FileExists(game.Tile(t))) << t;
    // Neither the hand-over bitmap nor a half-written file is left.
    EXPECT_EQ(BackgroundFiles(game), kFirstFiveTiles);
}

// Another program holds tile 5 open while the conversion replaces it: the
// game reading it, a virus scanner. Held without any sharing it cannot even
// be read to be kept as the previous background, and nothing changes; held
// with all sharing it still cannot be replaced while it is open.
TEST(ConversionErrors, TileHeldOpenByAnotherProgram)
{
    const std::vector<std::uint8_t> old(1000, 0x5A);
    {
        GameFolder game;
        const std::wstring path = game.Root() + L"photo.bmp";
        WriteBytes(path, Bmp24(Pattern(80, 60)));
        WriteBytes(game.Tile(4), old);
        HeldFile held(game.Tile(4), 0);
        EXPECT_EQ(RunFailingSetBg(game, path, L"Cannot open file \"" + game.Tile(4) + L"\". ").status, kIdleStatus);
        held.Release();
        EXPECT_EQ(ReadBytes(game.Tile(4)), old);
        EXPECT_EQ(BackgroundFiles(game), std::vector<std::wstring>{L"800_2_a_loading.tga"});
    }
    const DWORD allSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    {
        GameFolder game;
        const std::wstring path = game.Root() + L"photo.bmp";
        WriteBytes(path, Bmp24(Pattern(80, 60)));
        WriteBytes(game.Tile(4), old);
        HeldFile held(game.Tile(4), allSharing);
        EXPECT_EQ(RunFailingSetBg(game, path, L"File access denied.").status,
                  L"Обработка изображения \"800_2_a_loading\"...");
        held.Release();
        EXPECT_EQ(ReadBytes(game.Tile(4)), old);
        EXPECT_EQ(BackgroundFiles(game), kFirstFiveTiles);
    }
    {
        // Let go a moment after the conversion has reached the tile: it waits and goes on.
        GameFolder game;
        const std::wstring path = game.Root() + L"photo.bmp";
        WriteBytes(path, Bmp24(Pattern(80, 60)));
        WriteBytes(game.Tile(4), old);
        HeldFile held(game.Tile(4), allSharing);
        // The tile's new file stands beside it until it is moved into place.
        held.ReleaseAfter(game.Tile(4) + L".new", std::chrono::milliseconds(300));
        EXPECT_TRUE(RunSetBg(game, path));
        EXPECT_EQ(ReadBytes(game.Tile(4)).size(), 196626u);
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
        for (const std::wstring& name : BackgroundFiles(game))
            EXPECT_EQ(name.substr(name.size() - 4), L".tga") << Narrow(name);
    }
}

// A message box is as wide as the longest run of text it cannot break. An
// error about a picture deep in a folder tree still fits on the screen, and
// still names where the path begins and the file it ends with.
TEST(ConversionErrors, ErrorAboutADeepPathFitsOnTheScreen)
{
    GameFolder game;
    std::vector<std::wstring> folders{game.Root() + L"pictures"};
    for (wchar_t letter = L'a'; folders.back().size() < 600; ++letter)
        folders.push_back(folders.back() + L"\\" + std::wstring(60, letter));
    for (const std::wstring& folder : folders)
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring picture = folders.back() + L"\\photo.bmp";
    WriteBytes(L"\\\\?\\" + picture, Bmp24(Pattern(8, 8)));
    {
        HeldFile held(L"\\\\?\\" + picture, 0);
        Velmora app;
        app.Start(game, L"/setbg \"" + picture + L"\"");
        MessageBoxInfo box;
        ASSERT_TRUE(app.WaitMessageBox(box));
        RECT rect;
        GetWindowRect(box.window, &rect);
        EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(box.text.rfind(L"Cannot open file \"" + picture.substr(0, 20), 0), 0u) << Narrow(box.text);
        EXPECT_NE(box.text.find(picture.substr(picture.size() - 40) + L"\". "), std::wstring::npos)
            << Narrow(box.text);
        EXPECT_TRUE(Dismiss(box.window));
        EXPECT_TRUE(app.Close());
    }
    DeleteFileW((L"\\\\?\\" + picture).c_str());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
}

TEST(ConversionErrors, NothingToConvertDoesNothing)
{
    GameFolder game;
    CreateDirectoryW((game.Root() + L"folder.bmp").c_str(), nullptr);
    for (const std::wstring& arguments :
         {L"/setbg \"" + game.Root() + L"missing.bmp\"", std::wstring(L"/setbg"), L"/setbg \"" + game.Root() + L"folder.bmp\""}) {
        Velmora app;
        app.Start(game, arguments);
        EXPECT_TRUE(app.WaitExit()) << Narrow(arguments);
        EXPECT_FALSE(app.HasMessageBox());
        EXPECT_TRUE(BackgroundFiles(game).empty());
    }
}

namespace {

// EMR_ALPHABLEND of a 2 x 2 RLE8 bitmap: a sound record, but Wine's player
// fails to make a bitmap of it and then copies the pixels to nowhere.
samples::Bytes RleAlphaBlend()
{
    using namespace samples;
    const Bytes info = DibHeader(2, 2, 8, 1, 4);
    const auto infoSize = static_cast<std::uint32_t>(info.size());
    return Emr(114, {0, 0, 199, 99, 0, 0, 200, 100, 0x00FF0000, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0,
                     108, infoSize, 108 + infoSize, 4, 2, 2},
               info + Bytes{2, 1, 0, 1});
}

// A Windows metafile that only carries `emf` in its comments, as the
// platform writes one converted from an enhanced metafile; the conversion
// back hands that enhanced metafile over as it is.
samples::Bytes WmfCarrying(const samples::Bytes& emf)
{
    using namespace samples;
    Bytes piece;
    for (std::uint32_t v : {0x43464D57u, 1u, 0x10000u})
        Put32(piece, v);
    Put16(piece, 0);   // checksum, set below
    for (std::uint32_t v : {0u, 1u, static_cast<std::uint32_t>(emf.size()), 0u, static_cast<std::uint32_t>(emf.size())})
        Put32(piece, v);
    Bytes wmf = Wmf({Mr(0x0626, {15, static_cast<std::uint32_t>(piece.size() + emf.size())}, piece + emf)});
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i + 1 < wmf.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + (wmf[i] | wmf[i + 1] << 8));
    Put16(wmf, 18 + 6 + 4 + 12, static_cast<std::uint16_t>(0x10000 - sum));
    return wmf;
}

}  // namespace

TEST(ConversionErrors, HostileMetafilesAreRefusedAndTheOldTilesStay)
{
    using namespace samples;
    GameFolder game;
    WriteOldTiles(game);
    const std::vector<std::wstring> oldNames = BackgroundFiles(game);
    const Bytes rect = Emr(43, {0, 0, 100, 50});
    auto emfWithRectSize = [&](std::uint32_t size) {
        Bytes b = Emf({rect});
        Put32(b, 88 + 4, size);
        return b;
    };
    Bytes farBits = StretchDiBits(DibHeader(2, 2, 24), 16);
    Put32(farBits, 56, 0x7FFFFFF0);
    const Bytes brush = Mr(0x02FC, {0, 0xFF, 0, 0});
    Bytes wmfSize0 = Wmf({brush});
    Put32(wmfSize0, 18, 0);

    const struct {
        const wchar_t* name;
        Bytes bytes;
    } cases[] = {
        // Wine's player never gets past a record of size 0, or one of size 2,
        // which leads it to one of size 0 inside the record.
        {L"size0.emf", emfWithRectSize(0)},
        {L"size2.emf", emfWithRectSize(2)},
        {L"points.emf", Emf({Emr(4, {0, 0, 9, 9, 0x100000, 0, 0, 9, 9})})},
        {L"select.emf", Emf({Emr(37, {3})})},
        {L"bitmap.emf", Emf({farBits})},
        {L"size0.wmf", wmfSize0},
        {L"points.WMF", Wmf({Mr(0x0324, {0x7FFF, 0, 0, 10, 0})})},
        {L"select.wmf", Wmf({brush, Mr(0x012D, {9})})},
        {L"carrier.wmf", WmfCarrying(emfWithRectSize(0))},
        {L"blend.emf", Emf({RleAlphaBlend()})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring path = game.Root() + c.name;
        WriteBytes(path, c.bytes);
        EXPECT_EQ(RunFailingSetBg(game, path, L"Metafile is not valid.").status, kIdleStatus);
        ExpectOldTiles(game);
        EXPECT_EQ(BackgroundFiles(game), oldNames);
    }
}

// The background folder on a disk that fills up part-way through: the
// conversion stops with "Disk full", every tile is whole (the old one or the
// new one), and no hand-over bitmap or half-written tile is left behind,
// wherever in a tile's steps the space runs out.
TEST(ConversionErrors, FullDiskLeavesWholeTilesAndNoLeftovers)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    Image first = Pattern(800, 600);
    Image second = first;
    for (std::uint32_t& pixel : second.pixels)
        pixel ^= 0xFFFFFF;
    WriteBytes(game.Root() + L"first.bmp", Bmp24(first));
    WriteBytes(game.Root() + L"second.bmp", Bmp24(second));
    TmpfsScope disk(game.Background(), "8m");
    for (unsigned long long free : {30'000ull, 150'000ull, 230'000ull, 330'000ull}) {
        SCOPED_TRACE(free);
        disk.LeaveFree(8u << 20);
        ASSERT_TRUE(RunSetBg(game, game.Root() + L"first.bmp"));
        disk.LeaveFree(free);
        RunFailingSetBg(game, game.Root() + L"second.bmp", L"Disk full.");
        const std::vector<std::wstring> files = BackgroundFiles(game);
        ASSERT_EQ(files.size(), 12u);
        // The tiles are written in order: some new ones, then only old ones.
        bool reachedOld = false;
        for (int t = 0; t < 12; ++t) {
            const std::vector<std::uint8_t> tile = ReadBytes(game.Tile(t));
            const bool isNew = tile == ExpectedTile(second, t, kIdentity);
            EXPECT_TRUE(isNew || tile == ExpectedTile(first, t, kIdentity)) << t;
            EXPECT_FALSE(isNew && reachedOld) << t;
            reachedOld = reachedOld || !isNew;
        }
        EXPECT_TRUE(reachedOld);
    }
}
