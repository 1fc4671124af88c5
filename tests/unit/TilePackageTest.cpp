#include "conversion/TilePackage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "ErrorOf.h"
#include "PackageSamples.h"
#include "conversion/StockPackage.h"
#include "conversion/StockPackageWriter.h"
#include "conversion/WorkerPool.h"

using samples::Bytes;
using samples::TileFile;
using samples::TwelveTiles;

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
        background.hdFiles.push_back({L"background\\velmora_1_" + std::wstring(1, static_cast<wchar_t>(L'a' + i)) +
                                          L"_loading.tga",
                                      TileFile(i, 3000)});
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
