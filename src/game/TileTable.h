#pragma once
#include <cstdint>

// The game's 800x600 background as twelve tiles, rows 1-3 and columns a-d.
// Right and bottom are exclusive.
struct TileRect {
    std::int32_t left, top, right, bottom;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
};

constexpr int kTileCount = 12;
constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;

extern const wchar_t* const TileNames[kTileCount];
extern const TileRect TileRects[kTileCount];
