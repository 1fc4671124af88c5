#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "decode/Image.h"

// The largest side of a tile the game's background is read from.
constexpr int kMaxTgaSide = 4096;

// A TGA tile as the game draws it: uncompressed or run-length true colour
// (24 or 32 bits) or grey (8 bits), after the identification field and a
// colour map the game skips. The game draws the first stored row at the
// bottom whatever the descriptor says, so a tile written with the program's
// flip shows upside down in the game, and does here. Nothing when the bytes
// are no tile the game can draw, or they end before its last pixel; every
// size is checked against `size`.
std::optional<Image> DecodeGameTga(const std::uint8_t* data, std::size_t size);
