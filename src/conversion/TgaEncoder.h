#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The 18-byte header of every tile file: uncompressed true colour, 24 bits
// per pixel, descriptor 0x20. Width and height (offsets 12 and 14) are
// filled in per file.
extern const std::uint8_t TgaHeader[18];

// Palette numbers of `Colors`.
enum TgaPalette : std::uint8_t { kBlackWhite = 1, kRed = 2, kGreen = 3, kBlue = 4, kColour = 5 };

// A whole tile file in memory: the header, then `height` rows of `width`
// pixels, three bytes each (blue, green, red), through the palette. Without
// `flip` the bottom row is stored first (the game's reading of these tiles);
// with it the top row. `colors` outside 1-5 means the colour palette and
// `contrast` is brought into 1-5, so no value divides by zero.
// `pixels` are 0x00RRGGBB, rows top-down; width and height at most 65535.
std::vector<std::uint8_t> EncodeTgaTile(const std::uint32_t* pixels, int width, int height, bool flip,
                                        std::uint8_t colors, std::uint8_t brightness, std::uint8_t contrast);
