#pragma once
// Tile entries and packages, sound or damaged on purpose, in the format of
// the stock package, for the native and the Wine tests.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "keep/StockPackageWriter.h"

namespace samples {

using Bytes = std::vector<std::uint8_t>;

// A tile-like file: some structure, some noise, so deflate has work to do.
inline Bytes TileFile(int index, std::size_t size)
{
    Bytes bytes(size);
    std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
    for (std::size_t k = 0; k < size; ++k) {
        state = state * 1664525u + 1013904223u;
        bytes[k] = static_cast<std::uint8_t>(k % 7 == 0 ? state >> 24 : (k / 97 + index) & 0xFF);
    }
    return bytes;
}

// Twelve of them, the first as large as a real tile.
inline std::vector<Bytes> TwelveTiles()
{
    std::vector<Bytes> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(TileFile(i, i == 0 ? 256 * 256 * 3 + 18 : 100 + 37 * i));
    return tiles;
}

// A tile entry of a stated length `length` (32-bit little-endian) before `stream`.
inline Bytes WithLength(std::uint32_t length, const Bytes& stream)
{
    Bytes entry{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    for (std::uint8_t b : stream)
        entry.push_back(b);
    return entry;
}

// The zlib stream of a tile file, as an entry holds it after the length.
inline Bytes StreamOf(const Bytes& tileFile)
{
    const Bytes entry = MakeStockTileEntry(tileFile);
    return Bytes(entry.begin() + 4, entry.end());
}

// A zlib stream of the data that needs a preset dictionary, which no tile
// entry may: 64 bytes of 'w'.
inline Bytes ZlibWithDictionary(const Bytes& data)
{
    z_stream z{};
    deflateInit(&z, 9);
    const Bytes words(64, 'w');
    deflateSetDictionary(&z, words.data(), static_cast<uInt>(words.size()));
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The resources of a package of the tile files, tile i as resource i + 1.
inline std::vector<PackageResource> TileResources(const std::vector<Bytes>& tileFiles)
{
    std::vector<PackageResource> resources;
    for (std::size_t i = 0; i < tileFiles.size(); ++i)
        resources.push_back({static_cast<std::uint16_t>(i + 1), MakeStockTileEntry(tileFiles[i])});
    return resources;
}

// The package of the tile files with the entry of `tile` (0-based) replaced.
inline Bytes PackageWithEntry(const std::vector<Bytes>& tileFiles, int tile, Bytes entry)
{
    std::vector<PackageResource> resources = TileResources(tileFiles);
    resources[static_cast<std::size_t>(tile)].bytes = std::move(entry);
    return MakeResourceImage(resources);
}

}  // namespace samples
