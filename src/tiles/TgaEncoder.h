#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "settings/Palette.h"

// The 18-byte header of every tile file: uncompressed true colour, 24 bits
// per pixel, descriptor 0x20. Width and height (offsets 12 and 14) are
// filled in per file.
extern const std::uint8_t TgaHeader[18];

// Where one output byte of a palette comes from.
enum class TgaSource : std::uint8_t {
    Red,         // the source's red channel as it is
    Brightness,  // the brightness level itself
    Tint,        // red div (6 - contrast) + brightness, at most 255
    Scaled,      // the byte's own channel div contrast + brightness, at most 255
};

// One palette: its number and its three bytes in file order.
struct TgaPaletteDef {
    TgaPalette number;
    TgaSource blue, green, red;
};

// The palettes by number, 1 first; the settings dialog has a radio button
// for each.
inline constexpr TgaPaletteDef kTgaPalettes[] = {
    {kBlackWhite, TgaSource::Red, TgaSource::Red, TgaSource::Red},
    {kRed, TgaSource::Brightness, TgaSource::Brightness, TgaSource::Tint},
    {kGreen, TgaSource::Brightness, TgaSource::Tint, TgaSource::Brightness},
    {kBlue, TgaSource::Tint, TgaSource::Brightness, TgaSource::Brightness},
    {kColour, TgaSource::Scaled, TgaSource::Scaled, TgaSource::Scaled},
};
static_assert(static_cast<int>(std::size(kTgaPalettes)) == kPaletteCount, "a palette for every palette number");

// A whole tile file in memory: the header, then `height` rows of `width`
// pixels, three bytes each (blue, green, red), through the palette. Without
// `flip` the bottom row is stored first (the game's reading of these tiles);
// with it the top row. `colors` outside the palette numbers means the colour
// palette and `contrast` is brought into 1-5, so no value divides by zero.
// `pixels` are 0x00RRGGBB, rows top-down; width and height at most 65535.
std::vector<std::uint8_t> EncodeTgaTile(const std::uint32_t* pixels, int width, int height, bool flip,
                                        std::uint8_t colors, std::uint8_t brightness, std::uint8_t contrast);
