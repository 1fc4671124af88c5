#include <gtest/gtest.h>

#include <map>
#include <string>

#include "canvas/GameBackground.h"
#include "decode/TgaDecoder.h"
#include "game/HdLayoutReader.h"
#include "game/TileTable.h"
#include "keep/StockCheck.h"
#include "tiles/TgaEncoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Header(int type, int width, int height, int depth, int descriptor = 0x20)
{
    return {0, 0, static_cast<std::uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
            static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
            static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(descriptor)};
}

Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::optional<Image> Decoded(const Bytes& bytes) { return DecodeGameTga(bytes.data(), bytes.size()); }

// Files below the mod folder, as a reader of the game folder gives them.
struct Files {
    std::map<std::wstring, Bytes> files;
    ModFileReader Reader() const
    {
        return [this](const std::wstring& path) -> std::optional<Bytes> {
            const auto it = files.find(path);
            if (it == files.end())
                return std::nullopt;
            return it->second;
        };
    }
};

Bytes TileOf(const Image& canvas, int left, int top, int width, int height, bool flip = false)
{
    Image tile(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.Row(y)[x] = canvas.At(left + x, top + y);
    // Palette 5 with contrast 1 and brightness 0 passes pixels unchanged.
    return EncodeTgaTile(tile.pixels.data(), width, height, flip, 5, 0, 1);
}

Image Pattern(int width, int height)
{
    Image image(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Row(y)[x] = PackRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF);
    return image;
}

bool IsGap(std::uint32_t pixel) { return pixel == kGapLight || pixel == kGapDark; }

}  // namespace

// The game draws the first stored row at the bottom whatever the descriptor
// says; run-length packets, 32-bit and grey tiles too; a tile cut short or
// of a kind the game does not draw is none.
TEST(GameTga, ReadAsTheGameDrawsIt)
{
    const Bytes twoRows = {1, 2, 3, 4, 5, 6};   // bottom row (3,2,1), then the top (6,5,4)
    const struct Case {
        const char* name;
        Bytes file;
        std::optional<std::vector<std::uint32_t>> pixels;   // top row first
    } cases[] = {
        {"24 bits, descriptor 0x20", Joined(Header(2, 1, 2, 24), twoRows), {{0x060504, 0x030201}}},
        {"24 bits, descriptor 0", Joined(Header(2, 1, 2, 24, 0), twoRows), {{0x060504, 0x030201}}},
        {"32 bits", Joined(Header(2, 1, 2, 32), {1, 2, 3, 9, 4, 5, 6, 9}), {{0x060504, 0x030201}}},
        {"grey", Joined(Header(3, 2, 1, 8), {7, 9}), {{0x070707, 0x090909}}},
        {"a run and a raw packet", Joined(Header(10, 3, 1, 24), {0x81, 1, 2, 3, 0x00, 4, 5, 6}),
         {{0x030201, 0x030201, 0x060504}}},
        {"a run past the end", Joined(Header(10, 1, 1, 24), {0x81, 1, 2, 3}), std::nullopt},
        {"cut short", Joined(Header(2, 1, 2, 24), {1, 2, 3, 4}), std::nullopt},
        {"colour-mapped", Joined(Header(1, 1, 1, 8), {0}), std::nullopt},
        {"16 bits", Joined(Header(2, 1, 1, 16), {0, 0}), std::nullopt},
        {"no width", Header(2, 0, 1, 24), std::nullopt},
        {"too wide", Joined(Header(2, kMaxTgaSide + 1, 1, 24), Bytes(3 * (kMaxTgaSide + 1))), std::nullopt},
        {"a header alone", Bytes(17), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Image> image = Decoded(c.file);
        ASSERT_EQ(image.has_value(), c.pixels.has_value());
        if (image)
            EXPECT_EQ(image->pixels, *c.pixels);
    }
}

// The program's tiles give back the canvas they were made of; a tile written
// with the flip shows upside down, as in the game; a missing or damaged tile
// is a gap of its rectangle alone.
TEST(GameBackground, ClassicTilesMakeTheirCanvasWithGaps)
{
    const Image canvas = Pattern(kCanvasWidth, kCanvasHeight);
    Files game;
    for (int i = 0; i < kTileCount; ++i) {
        const TileRect& r = TileRects[i];
        game.files[std::wstring(L"resource\\background\\") + TileNames[i] + L".tga"] =
            TileOf(canvas, r.left, r.top, r.Width(), r.Height(), i == 5);
    }
    game.files.erase(std::wstring(L"resource\\background\\") + TileNames[0] + L".tga");
    game.files[std::wstring(L"resource\\background\\") + TileNames[11] + L".tga"] = {1, 2, 3};
    const Image shown = ReadClassicBackground(game.Reader());
    ASSERT_EQ(shown.width, kCanvasWidth);
    ASSERT_EQ(shown.height, kCanvasHeight);
    for (int i = 0; i < kTileCount; ++i) {
        const TileRect& r = TileRects[i];
        SCOPED_TRACE(i);
        for (int y = r.top; y < r.bottom; y += 7)
            for (int x = r.left; x < r.right; x += 7) {
                if (i == 0 || i == 11)
                    ASSERT_TRUE(IsGap(shown.At(x, y)));
                else if (i == 5)
                    ASSERT_EQ(shown.At(x, y), canvas.At(x, r.bottom - 1 - (y - r.top)));
                else
                    ASSERT_EQ(shown.At(x, y), canvas.At(x, y));
            }
    }
}

// The HD canvas comes through the menu's layout file; tiles it names that
// are not there are gaps; without a layout file there is no HD background.
TEST(GameBackground, HdTilesPlacedByTheLayout)
{
    const CanvasSize size{700, 300};
    const Image canvas = Pattern(size.width, size.height);
    Files game;
    const std::string layout = HdLayoutText(size);
    EXPECT_FALSE(ReadHdBackground(game.Reader()));
    game.files[kHdMenuLayoutPath] = Bytes(layout.begin(), layout.end());
    const std::vector<HdTile> tiles = HdTiles(size);
    for (const HdTile& t : tiles)
        if (t.name != L"velmora_2_b_loading")
            game.files[L"resource\\background\\" + t.name + L".tga"] = TileOf(canvas, t.left, t.top, t.width, t.height);
    const std::optional<Image> shown = ReadHdBackground(game.Reader());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->width, size.width);
    ASSERT_EQ(shown->height, size.height);
    for (int y = 0; y < size.height; y += 5)
        for (int x = 0; x < size.width; x += 5) {
            const bool inGap = x >= 256 && x < 512 && y >= 256;
            if (inGap)
                ASSERT_TRUE(IsGap(shown->At(x, y))) << x << "," << y;
            else
                ASSERT_EQ(shown->At(x, y), canvas.At(x, y)) << x << "," << y;
        }
}

TEST(HdLayoutReader, TakesTheEnginesLinesAndNothingOutsideTheModFolder)
{
    const std::string text =
        "Resolution 1000\t500\r\n\r\n"
        "resource/background/a.tga\tfit\t0\t0\r\n"
        "resource/background/b.tga fit 256 0\n"
        "../../outside.tga\tfit\t0\t0\r\n"
        "c:/outside.tga\tfit\t0\t0\r\n"
        "/outside.tga\tfit\t0\t0\r\n"
        "resource/background/far.tga\tfit\t1000\t0\r\n"
        "resource/background/bad.tga\tfit\t-1\t0\r\n"
        "just words\r\n";
    const std::optional<HdLayoutRead> layout =
        ReadHdLayout(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->canvas, (CanvasSize{1000, 500}));
    ASSERT_EQ(layout->tiles.size(), 2u);
    EXPECT_EQ(layout->tiles[0].path, "resource/background/a.tga");
    EXPECT_EQ(layout->tiles[1].left, 256);
    for (const std::string bad : {"", "resolution 0 500\r\n", "resolution 9000 500\r\n", "a.tga fit 0 0\r\n"})
        EXPECT_FALSE(ReadHdLayout(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size())) << bad;
}

// The engine keeps the canvas's height on the screen and cuts the sides.
TEST(GameBackground, HdFrameKeepsTheHeightAndCutsTheSides)
{
    const struct Case {
        CanvasSize canvas;
        int screenWidth, screenHeight;
        CanvasRect frame;
    } cases[] = {
        {{1920, 1080}, 1920, 1080, {0, 0, 1920, 1080}},
        {{1920, 1080}, 1024, 768, {240, 0, 1440, 1080}},
        {{1600, 600}, 800, 600, {400, 0, 800, 600}},
        {{800, 600}, 1920, 1080, {0, 0, 800, 600}},
        {{800, 600}, 0, 0, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HdScreenFrame(c.canvas, c.screenWidth, c.screenHeight), c.frame)
            << c.canvas.width << "x" << c.canvas.height << " on " << c.screenWidth << "x" << c.screenHeight;
}

// Asked only when all twelve stock tiles stand and the program's last
// background had other tiles.
TEST(StockCheck, TheStockTilesOverAnotherLastBackground)
{
    TileFiles stock, mine, eleven;
    for (int i = 0; i < kTileCount; ++i) {
        stock[i] = Bytes{static_cast<std::uint8_t>(i)};
        mine[i] = Bytes{static_cast<std::uint8_t>(i + 100)};
    }
    eleven = stock;
    eleven[3].reset();
    EXPECT_TRUE(StockStandsOverLast(stock, stock, mine));
    EXPECT_FALSE(StockStandsOverLast(stock, stock, stock));   // restored through the program
    EXPECT_FALSE(StockStandsOverLast(mine, stock, mine));     // the player's still there
    EXPECT_FALSE(StockStandsOverLast(eleven, stock, mine));   // not the whole stock background
    EXPECT_FALSE(StockStandsOverLast(eleven, eleven, mine));  // a stock package without every tile
}
