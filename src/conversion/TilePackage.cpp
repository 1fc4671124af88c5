#include "conversion/TilePackage.h"

#include <algorithm>

#include "conversion/StockPackage.h"
#include "conversion/StockPackageWriter.h"

bool HoldsEveryTile(const TileFiles& tiles)
{
    return std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) { return tile.has_value(); });
}

std::vector<std::uint8_t> PackTileFiles(const TileFiles& tiles, int level)
{
    std::vector<PackageResource> resources;
    for (int i = 0; i < kTileCount; ++i)
        if (tiles[i])
            resources.push_back({static_cast<std::uint16_t>(i + 1), MakeStockTileEntry(*tiles[i], level)});
    return MakeResourceImage(resources);
}

TileFiles UnpackTileFiles(const StockPackage& package)
{
    TileFiles tiles;
    for (int i = 0; i < kTileCount; ++i)
        if (const std::optional<ByteView> entry = package.Find(static_cast<std::uint16_t>(i + 1)))
            tiles[i] = InflateStockTile(*entry);
    return tiles;
}
