#include "keep/TilePackage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>

#include "ErrorOf.h"
#include "PackageSamples.h"
#include "keep/StockPackage.h"
#include "keep/StockPackageWriter.h"
#include "threads/WorkerPool.h"
#include "core/AppError.h"

using samples::Bytes;
using samples::TileFile;
using samples::TwelveTiles;

namespace {

// An HD tile's name as a package holds it: in the first row, its column's letter.
std::wstring HdTileEntry(int column)
{
    return L"background\\velmora_1_" + std::wstring(1, static_cast<wchar_t>(L'a' + column)) + L"_loading.tga";
}

}  // namespace

// A background packed as it stands comes back as it stood, absent tiles
// included; a whole one packs exactly as MakeStockPackage packs its files.
TEST(TilePackage, KeepsPresentAndAbsentTiles)
{
    const std::vector<Bytes> twelve = TwelveTiles();
    TileFiles whole;
    for (int i = 0; i < 12; ++i)
        whole[i] = twelve[i];
    EXPECT_TRUE(HoldsEveryTile(whole));
    EXPECT_EQ(PackTileFiles(whole, Z_BEST_COMPRESSION), MakeStockPackage(twelve));

    TileFiles partial = whole;
    partial[0].reset();
    partial[11].reset();
    EXPECT_FALSE(HoldsEveryTile(partial));
    for (const TileFiles& tiles : {whole, partial, TileFiles()}) {
        const Bytes image = PackTileFiles(tiles, Z_BEST_SPEED);
        StockPackage package;
        ASSERT_TRUE(package.Open(image.data(), image.size()));
        EXPECT_EQ(UnpackTileFiles(package), tiles);
    }
}

// A damaged entry fails the whole unpacking, before anything is written.
TEST(TilePackage, ADamagedEntryFailsTheWhole)
{
    std::vector<Bytes> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(TileFile(i, 300));
    Bytes cut = MakeStockTileEntry(tiles[6]);
    cut.resize(10);
    const Bytes image = samples::PackageWithEntry(tiles, 6, cut);
    StockPackage package;
    ASSERT_TRUE(package.Open(image.data(), image.size()));
    EXPECT_EQ(ErrorOf([&] { UnpackTileFiles(package); }), L"Stream read error");
}

// Compressed on a pool's threads, a background with its HD files packs to the
// same bytes as on one thread, and unpacks to what it was.
TEST(TilePackage, PacksTheSameOnThreads)
{
    BackgroundFiles background;
    for (int i = 0; i < 12; ++i)
        if (i != 3)
            background.tiles[i] = TileFile(i, 5000 + 100 * i);
    background.withHd = true;
    for (int i = 0; i < 20; ++i)
        background.hdFiles.push_back({HdTileEntry(i), TileFile(i, 3000)});
    background.hdFiles.push_back({kHdLayoutFileNames[0], Bytes{'r', 'e', 's'}});
    const Bytes alone = PackBackground(background, Z_BEST_SPEED);
    WorkerPool pool(3);
    EXPECT_EQ(PackBackground(background, Z_BEST_SPEED, &pool), alone);
    StockPackage package;
    ASSERT_TRUE(package.Open(alone.data(), alone.size()));
    const BackgroundFiles back = UnpackBackground(package);
    EXPECT_EQ(back.tiles, background.tiles);
    EXPECT_TRUE(back.withHd);
    EXPECT_EQ(back.hdFiles, background.hdFiles);
}

// HD files read only as they are packed, on a pool's threads: a file gone by
// then has no entry and those after it are numbered on, the same bytes as of
// the files that were there read first; a file that cannot be read fails the
// packing once every file has been read, with the first failure in order.
TEST(TilePackage, ReadsHdFilesAsItPacksThem)
{
    TileFiles tiles;
    tiles[0] = TileFile(0, 4000);
    std::vector<HdFile> there;
    std::vector<HdFileToRead> toRead;
    for (int i = 0; i < 8; ++i) {
        const std::wstring name = HdTileEntry(i);
        const Bytes bytes = TileFile(i, 2000 + 500 * i);
        if (i == 2) {
            toRead.push_back({name, [] { return std::optional<Bytes>(); }});
            continue;
        }
        there.push_back({name, bytes});
        toRead.push_back({name, [bytes] { return std::optional<Bytes>(bytes); }});
    }
    WorkerPool pool(3);
    EXPECT_EQ(PackBackground(tiles, true, toRead, Z_BEST_SPEED, &pool),
              PackBackground({tiles, true, there}, Z_BEST_SPEED));

    std::atomic<int> reads{0};
    for (HdFileToRead& file : toRead)
        file.read = [&reads, name = file.name, read = file.read] {
            ++reads;
            if (name.find(L"_d_") != std::wstring::npos || name.find(L"_f_") != std::wstring::npos)
                throw AppError(L"Cannot open " + name);
            return read();
        };
    EXPECT_EQ(ErrorOf([&] { PackBackground(tiles, true, toRead, Z_BEST_SPEED, &pool); }),
              L"Cannot open background\\velmora_1_d_loading.tga");
    EXPECT_EQ(reads, 8);
}
