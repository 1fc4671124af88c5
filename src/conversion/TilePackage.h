#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "conversion/TileTable.h"

class StockPackage;

// The twelve tile files of a background as they stand, in table order: each
// its bytes, or nothing for a tile the folder does not hold.
using TileFiles = std::array<std::optional<std::vector<std::uint8_t>>, kTileCount>;

bool HoldsEveryTile(const TileFiles& tiles);

// A package in the stock package's format holding the tiles that are there,
// tile i as resource i + 1, compressed at `level`; an absent tile has no entry.
std::vector<std::uint8_t> PackTileFiles(const TileFiles& tiles, int level);

// Every tile of a package, inflated whole before any of them is written
// anywhere; a missing entry is a tile the background did not hold. Throws
// AppError as InflateStockTile does.
TileFiles UnpackTileFiles(const StockPackage& package);
