#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decode/Image.h"
#include "game/HdLayout.h"

// The background as the game shows it, read back from its files: the classic
// 800x600 one from the twelve tiles, and the HD one through its layout. What
// is read comes through `read`, so the same drawing serves the main window,
// the settings dialog's preview and the tests.

// A file below the mod folder (CSTRIKE) by its relative path with
// backslashes, "resource\\background\\800_1_a_loading.tga"; nothing when it
// is not there or cannot be read.
using ModFileReader = std::function<std::optional<std::vector<std::uint8_t>>(const std::wstring& path)>;

// Where the background has no tile, or one the game cannot draw, it shows a
// chequerboard of these two greys in squares of kGapSquare pixels: a gap,
// never an error.
constexpr std::uint32_t kGapLight = 0x00D0D0D0;
constexpr std::uint32_t kGapDark = 0x00A0A0A0;
constexpr int kGapSquare = 16;

// The layout file of the menu, below the mod folder.
extern const wchar_t kHdMenuLayoutPath[];

// The twelve tiles on the 800x600 canvas, each at its place in the tile
// table, cut to its rectangle.
Image ReadClassicBackground(const ModFileReader& read);

// The HD canvas of the menu's layout file, each tile drawn at its place;
// nothing when there is no layout file the engine can read.
std::optional<Image> ReadHdBackground(const ModFileReader& read);

// The part of the HD canvas a screen of that size shows: the engine scales
// the canvas to the screen's height and cuts what is left over from both
// sides alike; a screen wider than the canvas shows all of it.
struct CanvasRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const CanvasRect& a, const CanvasRect& b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
};
CanvasRect HdScreenFrame(CanvasSize canvas, int screenWidth, int screenHeight);

// The pixels of `rect`, which lies within the image.
Image CutImage(const Image& image, CanvasRect rect);
