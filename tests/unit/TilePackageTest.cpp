#include "conversion/TilePackage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "ErrorOf.h"
#include "PackageSamples.h"
#include "conversion/StockPackage.h"
#include "conversion/StockPackageWriter.h"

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
