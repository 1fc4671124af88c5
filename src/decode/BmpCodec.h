#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/Image.h"

// The largest width or height accepted from a picture file.
constexpr int kMaxPictureSide = 65535;

// Decodes a Windows bitmap held in memory (a file or its read-only mapping):
// 1, 4, 8, 16, 24 and 32 bits per pixel, bit fields, RLE4 and RLE8, rows
// stored bottom-up or top-down, the OS/2 core header too. Converts only the
// rows the sink wants, and calls its Finish after the last row. False when
// the bytes are no valid bitmap or the sink refuses its size; every size and
// offset is checked against `size`.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, RowSink& sink);

// A 32-bit uncompressed bitmap, bottom row first, 14-byte file header and
// 40-byte information header.
std::vector<std::uint8_t> EncodeBmp(const std::uint32_t* pixels, int width, int height);
