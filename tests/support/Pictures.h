#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Driver.h"
#include "decode/Image.h"

// Pictures, settings and expected tiles for the conversion suites.

std::vector<std::uint8_t> Bmp24(const Image& picture);
// A colour JPEG (quality 95) or a greyscale one of the picture.
std::vector<std::uint8_t> JpegOf(const Image& picture, bool grey = false);
// An icon file with one 32-bit image of the picture's size, fully opaque.
std::vector<std::uint8_t> IcoOf(const Image& picture);
// One image of an icon file as its directory states it (256 is stored as 0).
struct IconFileImage {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
};
// An icon file of the images in this order, each stated as 32 bits per pixel.
std::vector<std::uint8_t> IconFileOf(const std::vector<IconFileImage>& images);
// The bytes of a 32-bit icon image of the picture: header, colour bits and
// mask, fully opaque.
std::vector<std::uint8_t> IconBitmapOf(const Image& picture);
// A PNG of the picture with 16 bits per channel and alpha, fully opaque.
std::vector<std::uint8_t> Png16Of(const Image& picture);
// A PNG whose header claims width x height (8-bit RGBA) while its data hold
// one row at most.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height);
// Metafiles of a 200x100 frame: left half red, right third blue, rest unpainted.
void MakeEmf(const std::wstring& path);
void MakeWmf(const std::wstring& path, bool placeable);

// A picture whose colours vary from pixel to pixel in all three channels.
Image Pattern(int width, int height);
// The canvas of the given size the picture gives stretched nearest-neighbour
// (the default): pixel (x, y) is the picture's (x * pw / width, y * ph / height).
Image Stretched(const Image& picture, int width = 800, int height = 600);

struct TileSettings {
    int colors = 4;
    int brightness = 50;
    int contrast = 3;
    bool flip = false;
};
// Palette 5 with contrast 1 and brightness 0 passes pixels unchanged.
constexpr TileSettings kIdentity{5, 0, 1, true};

// Velmora.cfg with [Config] holding the settings and the extra lines.
void WriteConfig(const GameFolder& game, const TileSettings& s, const std::string& extraLines = "");

// The tile files a canvas should give, worked out pixel by pixel.
std::vector<std::uint8_t> ExpectedTile(const Image& canvas, int tile, const TileSettings& s);
// The canvas read back from tiles written with kIdentity.
Image CanvasFromTiles(const GameFolder& game);
// All twelve tiles one after another.
std::vector<std::uint8_t> AllTiles(const GameFolder& game);

// Runs Velmora.exe /setbg "<picture>" and waits until it has closed itself.
bool RunSetBg(const GameFolder& game, const std::wstring& picture);
// What a /setbg run whose conversion fails showed.
struct FailedSetBg {
    bool reported = false;   // its error report came
    std::wstring status;     // the status line while the report was up
};
// Runs Velmora.exe /setbg "<picture>", checks its error report against `text`
// (see ExpectedBox), answers it, checks that the program stays open, and
// closes it.
FailedSetBg RunFailingSetBg(const GameFolder& game, const std::wstring& picture, const std::wstring& text);
// Names of the files in the background folder.
std::vector<std::wstring> BackgroundFiles(const GameFolder& game);

