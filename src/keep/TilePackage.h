#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/TileTable.h"

class StockPackage;
class WorkerPool;

// The twelve tile files of a background as they stand, in table order: each
// its bytes, or nothing for a tile the folder does not hold.
using TileFiles = std::array<std::optional<std::vector<std::uint8_t>>, kTileCount>;

bool HoldsEveryTile(const TileFiles& tiles);

// A package in the stock package's format holding the tiles that are there,
// tile i as resource i + 1, compressed at `level`; an absent tile has no entry.
// With a pool, the files are compressed on its threads, the same bytes.
std::vector<std::uint8_t> PackTileFiles(const TileFiles& tiles, int level, WorkerPool* pool = nullptr);

// Every tile of a package, inflated whole before any of them is written
// anywhere; a missing entry is a tile the background did not hold. Throws
// AppError as InflateStockTile does.
TileFiles UnpackTileFiles(const StockPackage& package);

// A file of the HD background, named below the mod's resource folder:
// "background\velmora_<row>_<column>_loading.tga" or one of the two layout
// files (kHdLayoutFileNames).
struct HdFile {
    std::wstring name;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const HdFile& a, const HdFile& b) { return a.name == b.name && a.bytes == b.bytes; }
};

// The two layout files the engine reads, in the mod's resource folder.
extern const wchar_t* const kHdLayoutFileNames[2];

// Whether a name is one of the HD files a background may hold: the program's
// HD tiles in the background folder and the layout files. Nothing else is
// ever written from a package, whatever it holds.
bool IsHdFileName(const std::wstring& name);

// A background as the program keeps it: the classic tiles and, when the HD
// files belong to it, the HD files that were there (the others were not).
struct BackgroundFiles {
    TileFiles tiles;
    bool withHd = false;
    std::vector<HdFile> hdFiles;
    // The game's liblist.gam turned its HD background on when this was kept.
    bool gameHdOn = false;
};

// In the stock package's format: the tiles as PackTileFiles has them, a
// marker resource when the HD files belong to the background, then each HD
// file as an entry of its own whose bytes are its name, a NUL and its content;
// a marker of its own when the game's HD switch was on.
std::vector<std::uint8_t> PackBackground(BackgroundFiles background, int level, WorkerPool* pool = nullptr);

// An HD file to be packed that is read only when its turn comes, on the
// thread that packs it: the files are read side by side and are never all in
// memory at once. `read` gives its bytes, or nothing when it is no longer
// there (it then has no entry), and may throw as reading a file does.
struct HdFileToRead {
    std::wstring name;
    std::function<std::optional<std::vector<std::uint8_t>>()> read;
};

// PackBackground of the tiles and of HD files read as they are packed: the
// same bytes as of the same files read first. A failure to read one is
// thrown once all are packed, the first in order.
std::vector<std::uint8_t> PackBackground(TileFiles tiles, bool withHd, std::vector<HdFileToRead> hdFiles, int level,
                                         WorkerPool* pool = nullptr, bool gameHdOn = false);

// What PackBackground packed, inflated whole. Throws AppError as
// InflateStockTile does, and "Stream read error" for an HD entry whose name
// is not one of the HD files.
BackgroundFiles UnpackBackground(const StockPackage& package);
