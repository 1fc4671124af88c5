#pragma once
#include <cstdint>

// Palette numbers of `Colors`. The TGA encoder has a palette for each
// (tiles/TgaEncoder.h) and the settings dialog a radio button.
enum TgaPalette : std::uint8_t { kBlackWhite = 1, kRed = 2, kGreen = 3, kBlue = 4, kColour = 5 };

// The palettes are numbered from 1 without a gap, so the last is the count.
inline constexpr int kPaletteCount = kColour;
