#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The HD menu background of the game's newer engine: a canvas of up to
// 3840x1600 cut into tiles of at most 256x256, and the layout file that tells
// the engine where each tile goes. The engine scales the background to the
// screen keeping its height and cutting the sides.

constexpr int kHdTileSize = 256;
constexpr int kHdMinWidth = 640, kHdMaxWidth = 3840;
constexpr int kHdMinHeight = 480, kHdMaxHeight = 1600;

struct CanvasSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const CanvasSize& a, const CanvasSize& b)
    {
        return a.width == b.width && a.height == b.height;
    }
};

// A screen's size fitted within 3840x1600 with its proportions kept (so
// 1920x1080 stays and 3840x2160 becomes 2844x1600), and no smaller than
// 640x480.
CanvasSize FitScreenSize(int screenWidth, int screenHeight);

// The HD canvas: the size the settings give, each side brought within its
// bounds; the screen's, fitted, when either is 0.
CanvasSize HdCanvasSize(std::int32_t width, std::int32_t height, int screenWidth, int screenHeight);

// One tile of the HD canvas: velmora_<row>_<column>_loading, rows from 1 at
// the top, columns from a; 256x256 but for the last column and row.
struct HdTile {
    std::wstring name;
    int left, top, width, height;
};
std::vector<HdTile> HdTiles(CanvasSize canvas);

// The layout file, ASCII with CRLF: "resolution\t<W>\t<H>", an empty line,
// then the tiles row by row as "resource/background/<name>.tga\tfit\t<X>\t<Y>"
// with an empty line between rows.
std::string HdLayoutText(CanvasSize canvas);

// Whether a file name is one of the program's HD tiles
// (velmora_<row>_<column>_loading.tga, letter case ignored), as the layouts
// of every size name them.
bool IsHdTileFileName(const std::wstring& name);
