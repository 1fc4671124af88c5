#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/HdLayout.h"

// A layout file as the engine reads it: the player's or the game's, so any
// bytes. Its "resolution <W> <H>" line gives the canvas; each line of a tile
// gives the tile's path below the mod folder, how it is fitted (ignored
// here: every tile is drawn at its own size), and its place. Fields are
// separated by tabs or blanks; lines that are neither are skipped.
struct HdLayoutPlace {
    std::string path;   // "resource/background/velmora_1_a_loading.tga"
    int left = 0, top = 0;
};
struct HdLayoutRead {
    CanvasSize canvas;
    std::vector<HdLayoutPlace> tiles;
};

// The largest canvas side and the most tiles read from a layout file: far
// more than the engine's own bounds, and a file of any size costs no more.
constexpr int kMaxLayoutSide = 8192;
constexpr std::size_t kMaxLayoutTiles = 1024;

// Nothing when the file has no resolution line with both sides within
// 1..kMaxLayoutSide. A tile's path that would leave the mod folder (a drive,
// a leading slash, a ".." part) is not taken, nor a place outside the canvas.
std::optional<HdLayoutRead> ReadHdLayout(const std::uint8_t* data, std::size_t size);
