#pragma once
#include <cstdint>
#include <vector>

// Builds packages in the format StockPackage reads, for players who keep their
// own stock tiles and for the tests.

// One RCDATA resource of a package image.
struct PackageResource {
    std::uint16_t id;
    std::vector<std::uint8_t> bytes;
};

// A tile entry: the file's length as 32-bit little-endian, then the file as a
// zlib stream at the given compression level.
std::vector<std::uint8_t> MakeStockTileEntry(const std::vector<std::uint8_t>& tileFile, int level = 9);

// A resource-only 32-bit (i386, PE32) DLL image holding the given RCDATA
// resources: no code and no entry point, one .rsrc section. Each resource's
// bytes go as they are copied into the image, so that a large package is not
// held twice.
std::vector<std::uint8_t> MakeResourceImage(std::vector<PackageResource> resources);

// The package of the given tile files, tile i as RCDATA resource i.
std::vector<std::uint8_t> MakeStockPackage(const std::vector<std::vector<std::uint8_t>>& tileFiles);
