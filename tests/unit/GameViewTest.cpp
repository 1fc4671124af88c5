#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "StretchSamples.h"
#include "canvas/CanvasStretch.h"
#include "tiles/GameView.h"
#include "decode/TgaDecoder.h"
#include "game/HdLayout.h"
#include "tiles/TgaEncoder.h"
#include "game/TileTable.h"

namespace {

// Copies `tile` into `canvas` at (left, top).
void PutTile(Image& canvas, const Image& tile, int left, int top)
{
    for (int y = 0; y < tile.height; ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= canvas.height)
            continue;
        const int from = std::max(0, -left);
        const int to = std::min(tile.width, canvas.width - left);
        if (from < to)
            std::memcpy(canvas.Row(cy) + left + from, tile.Row(y) + from,
                        static_cast<std::size_t>(to - from) * sizeof(std::uint32_t));
    }
}

Image Part(const Image& canvas, int left, int top, int width, int height)
{
    Image part(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.Row(y)[x] = canvas.At(left + x, top + y);
    return part;
}

}  // namespace

// A canvas shown as the game shows it at full size is the tiles the encoder
// writes, read back as the game reads them, for the classic and an HD canvas,
// every palette and both ways of the flip.
TEST(GameView, AFullSizeViewIsTheTilesAsTheGameShowsThem)
{
    for (const CanvasSize size : {CanvasSize{800, 600}, CanvasSize{1000, 700}})
        for (int colors = 1; colors <= 5; ++colors)
            for (bool flip : {false, true}) {
                const Image canvas = Photo(size.width, size.height, colors);
                Image view = canvas;
                const bool classic = size.height == 600;
                ShowAsGame(view, TileRowEdges(size.height, size.height), flip, colors, 30, 2);
                Image fromTiles(size.width, size.height, 0);
                std::vector<HdTile> tiles;
                if (classic)
                    for (const TileRect& r : TileRects)
                        tiles.push_back({L"", r.left, r.top, r.Width(), r.Height()});
                else
                    tiles = HdTiles(size);
                for (const HdTile& t : tiles) {
                    const Image part = Part(canvas, t.left, t.top, t.width, t.height);
                    const auto tga = EncodeTgaTile(part.pixels.data(), t.width, t.height, flip, colors, 30, 2);
                    const std::optional<Image> shown = DecodeGameTga(tga.data(), tga.size());
                    ASSERT_TRUE(shown);
                    PutTile(fromTiles, *shown, t.left, t.top);
                }
                ASSERT_EQ(view.pixels, fromTiles.pixels) << size.width << " colors " << colors << " flip " << flip;
            }
}

TEST(GameView, TileRowEdgesFollowTheCanvasHeight)
{
    EXPECT_EQ(TileRowEdges(600, 600), (std::vector<int>{0, 256, 512, 600}));
    EXPECT_EQ(TileRowEdges(150, 600), (std::vector<int>{0, 64, 128, 150}));
    EXPECT_EQ(TileRowEdges(120, 1080), (std::vector<int>{0, 28, 56, 85, 113, 120}));
    EXPECT_EQ(TileRowEdges(100, 256), (std::vector<int>{0, 100}));
}

// The kept copy of a large picture is the picture area-averaged into the
// box; one that fits is kept pixel for pixel, turned upright.
TEST(GameView, ReducedCopyKeepsABoundedUprightCopy)
{
    const Image big = Photo(3000, 2000);
    ReducedCopy reduced(640, 480, 1200, 1200);
    ReplayRows(big, reduced);
    ASSERT_EQ(reduced.image.width, 1200);
    ASSERT_EQ(reduced.image.height, 800);
    Image averaged(1200, 800, kWhite);
    CanvasStretch smooth(averaged, {true, kStretch});
    ReplayRows(big, smooth);
    EXPECT_EQ(reduced.image.pixels, averaged.pixels);

    const Image small = Photo(300, 500);
    ReducedCopy kept(640, 480, 1200, 1200);
    ASSERT_TRUE(kept.BeginTurned(300, 500, Orientation::FromExif(6)));
    for (int y = 0; y < 500; ++y)
        kept.PutRow(y, small.Row(y));
    kept.Finish();
    ASSERT_EQ(kept.image.width, 500);
    ASSERT_EQ(kept.image.height, 300);
    EXPECT_EQ(kept.sourceWidth, 500);
    // Tag 6 turns a quarter clockwise: the upright top row is the stored
    // first column read from the bottom.
    for (int x = 0; x < 500; x += 7)
        ASSERT_EQ(kept.image.At(x, 0), small.At(0, 499 - x)) << x;
}
