/*
 * Works out the size of the HD canvas, cuts it into tiles and writes the layout text from them.
 * HdLayoutText goes through HdTiles, so the names and places in the text agree with the tile list.
 * IsHdTileFileName recognises the same naming pattern without knowing the canvas.
 */
#include "game/HdLayout.h"

#include <algorithm>

namespace {

int Clamp(std::int64_t value, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(value, low, high)); }

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Digits from 1 without a leading zero, up to what a layout can hold.
bool ParseRow(const std::wstring& text)
{
    if (text.empty() || text.size() > 2 || text[0] == L'0')
        return false;
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

CanvasSize FitScreenSize(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return {kHdMinWidth, kHdMinHeight};
    std::int64_t width = screenWidth, height = screenHeight;
    if (width > kHdMaxWidth) {
        // Adding half the divisor rounds to the nearest pixel. 7680x4320 becomes 3840x2160 here,
        // still too high, and the next step makes it 2844x1600.
        height = (height * kHdMaxWidth + width / 2) / width;
        width = kHdMaxWidth;
    }
    if (height > kHdMaxHeight) {
        width = (width * kHdMaxHeight + height / 2) / height;
        height = kHdMaxHeight;
    }
    // The lower bounds win over the proportions: 10000x1000 shrinks to 3840x384, and its height is
    // then raised to 480.
    return {Clamp(width, kHdMinWidth, kHdMaxWidth), Clamp(height, kHdMinHeight, kHdMaxHeight)};
}

CanvasSize HdCanvasSize(std::int32_t width, std::int32_t height, int screenWidth, int screenHeight)
{
    // Tested before clamping, which would turn a 0 into the smallest side.
    if (width == 0 || height == 0)
        return FitScreenSize(screenWidth, screenHeight);
    return {Clamp(width, kHdMinWidth, kHdMaxWidth), Clamp(height, kHdMinHeight, kHdMaxHeight)};
}

std::vector<HdTile> HdTiles(CanvasSize canvas)
{
    std::vector<HdTile> tiles;
    // 1920x1080 gives 8 columns and 5 rows; the last column is 1920 - 1792 = 128 wide and the last
    // row 1080 - 1024 = 56 high. The widest canvas, 3840, needs 15 columns, so the letters end at
    // o.
    for (int top = 0, row = 1; top < canvas.height; top += kHdTileSize, ++row) {
        for (int left = 0, column = 0; left < canvas.width; left += kHdTileSize, ++column) {
            const std::wstring name = L"velmora_" + std::to_wstring(row) + L"_" +
                                      static_cast<wchar_t>(L'a' + column) + L"_loading";
            tiles.push_back({name, left, top, std::min(kHdTileSize, canvas.width - left),
                             std::min(kHdTileSize, canvas.height - top)});
        }
    }
    return tiles;
}

std::string HdLayoutText(CanvasSize canvas)
{
    std::string text = "resolution\t" + std::to_string(canvas.width) + "\t" + std::to_string(canvas.height) + "\r\n";
    // No tile has a top of -1, so the first row also gets its empty line, after the resolution.
    int lastTop = -1;
    for (const HdTile& tile : HdTiles(canvas)) {
        if (tile.top != lastTop)
            text += "\r\n";
        lastTop = tile.top;
        // Tile names are plain ASCII, so narrowing them character by character loses nothing.
        text += "resource/background/" + std::string(tile.name.begin(), tile.name.end()) + ".tga\tfit\t" +
                std::to_string(tile.left) + "\t" + std::to_string(tile.top) + "\r\n";
    }
    return text;
}

bool IsHdTileFileName(const std::wstring& name)
{
    const std::wstring lower = Lower(name);
    const std::wstring prefix = L"velmora_", suffix = L"_loading.tga";
    // The length test leaves at least one character between the two ends. It also turns away
    // velmora_loading.tga, where prefix and suffix would share one underscore.
    if (lower.size() <= prefix.size() + suffix.size() || lower.compare(0, prefix.size(), prefix) != 0 ||
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::wstring middle = lower.substr(prefix.size(), lower.size() - prefix.size() - suffix.size());
    const std::size_t underscore = middle.find(L'_');
    // Exactly one character may follow the first underscore: in 12_c it stands at 2 and the size
    // is 4.
    if (underscore == std::wstring::npos || underscore + 2 != middle.size())
        return false;
    const wchar_t column = middle.back();
    return ParseRow(middle.substr(0, underscore)) && column >= L'a' && column <= L'z';
}
