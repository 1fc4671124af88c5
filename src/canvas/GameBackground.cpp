/*
 * Rebuilds the game's background as one image from tile files fetched through a reader callback.
 * Both readers paint the chequerboard first and draw tiles over it, so a tile that is absent or
 * fails to decode leaves its gap visible. The classic reader takes names and places from fixed
 * tables, the HD one from a layout file. HdScreenFrame then works out which part a screen shows,
 * and CutImage can copy such a part out.
 */
#include "canvas/GameBackground.h"

#include <algorithm>

#include "decode/TgaDecoder.h"
#include "game/HdLayoutReader.h"
#include "game/TileTable.h"

namespace {

// Squares are counted from the canvas origin, whatever rectangle is filled, so separate fills line
// up. Pixel (20, 5) gives 1 + 0, which is odd and therefore dark.
std::uint32_t GapAt(int x, int y) { return ((x / kGapSquare + y / kGapSquare) % 2) ? kGapDark : kGapLight; }

void FillGap(Image& canvas, int left, int top, int width, int height)
{
    const int right = std::min(canvas.width, left + width), bottom = std::min(canvas.height, top + height);
    for (int y = std::max(0, top); y < bottom; ++y)
        for (int x = std::max(0, left); x < right; ++x)
            canvas.Row(y)[x] = GapAt(x, y);
}

// Draws a tile at (left, top), cut to `width` x `height` there and to the
// canvas; nothing when the file is not there or is no tile.
bool DrawTile(Image& canvas, const std::optional<std::vector<std::uint8_t>>& file, int left, int top, int width,
              int height)
{
    if (!file)
        return false;
    const std::optional<Image> tile = DecodeGameTga(file->data(), file->size());
    if (!tile)
        return false;
    const int w = std::min({tile->width, width, canvas.width - left});
    const int h = std::min({tile->height, height, canvas.height - top});
    for (int y = 0; y < h; ++y)
        std::copy(tile->Row(y), tile->Row(y) + w, canvas.Row(top + y) + left);
    return true;
}

std::wstring Widened(const std::string& path)
{
    std::wstring wide;
    // Each byte becomes the character of the same value. The cast through unsigned char keeps
    // bytes above 0x7F from being sign-extended where char is signed: 0xE9 becomes 0x00E9.
    for (const char c : path)
        wide += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

}  // namespace

const wchar_t kHdMenuLayoutPath[] = L"resource\\HD_BackgroundLayout.txt";

Image ReadClassicBackground(const ModFileReader& read)
{
    Image canvas(kCanvasWidth, kCanvasHeight, 0);
    FillGap(canvas, 0, 0, canvas.width, canvas.height);
    for (int i = 0; i < kTileCount; ++i) {
        // TileRects and TileNames are parallel tables: entry i of both must describe the same
        // tile.
        const TileRect& rect = TileRects[i];
        DrawTile(canvas, read(std::wstring(L"resource\\background\\") + TileNames[i] + L".tga"), rect.left, rect.top,
                 rect.Width(), rect.Height());
    }
    return canvas;
}

std::optional<Image> ReadHdBackground(const ModFileReader& read)
{
    const std::optional<std::vector<std::uint8_t>> file = read(kHdMenuLayoutPath);
    if (!file)
        return std::nullopt;
    const std::optional<HdLayoutRead> layout = ReadHdLayout(file->data(), file->size());
    if (!layout)
        return std::nullopt;
    Image canvas(layout->canvas.width, layout->canvas.height, 0);
    FillGap(canvas, 0, 0, canvas.width, canvas.height);
    // The canvas size is passed as the limit, so a tile keeps its own size up to the canvas edge.
    // Where tiles overlap, the later one in the layout wins.
    for (const HdLayoutPlace& place : layout->tiles)
        DrawTile(canvas, read(Widened(place.path)), place.left, place.top, canvas.width, canvas.height);
    return canvas;
}

CanvasRect HdScreenFrame(CanvasSize canvas, int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return {0, 0, canvas.width, canvas.height};
    // The screen's width in canvas pixels once the heights match, multiplied in 64 bits. On a 2560
    // x 1440 canvas a 1024 x 768 screen shows 1024 * 1440 / 768 = 1920 columns, starting at (2560
    // - 1920) / 2 = 320.
    const long long shown = static_cast<long long>(screenWidth) * canvas.height / screenHeight;
    if (shown >= canvas.width)
        return {0, 0, canvas.width, canvas.height};
    const int width = std::max(1, static_cast<int>(shown));
    return {(canvas.width - width) / 2, 0, width, canvas.height};
}

Image CutImage(const Image& image, CanvasRect rect)
{
    Image cut(rect.width, rect.height, 0);
    for (int y = 0; y < rect.height; ++y)
        std::copy(image.Row(rect.top + y) + rect.left, image.Row(rect.top + y) + rect.left + rect.width, cut.Row(y));
    return cut;
}
