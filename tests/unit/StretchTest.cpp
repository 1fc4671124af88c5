#include <gtest/gtest.h>

#include "canvas/NearestStretch.h"
#include "decode/BmpCodec.h"
#include "decode/Image.h"

namespace {

// A picture whose every pixel names its own place.
Image Numbered(int w, int h)
{
    Image img(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Row(y)[x] = static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
    return img;
}

// Feeds the rows bottom row first, as a bitmap stores them.
Image StretchBottomUp(const Image& source, int w = 800, int h = 600)
{
    Image canvas(w, h, kWhite);
    NearestStretch stretch(canvas);
    EXPECT_TRUE(stretch.Begin(source.width, source.height));
    for (int y = source.height - 1; y >= 0; --y)
        if (stretch.Wants(y))
            stretch.PutRow(y, source.Row(y));
    return canvas;
}

}  // namespace

TEST(Stretch, SourceIndexIsFloorOfTargetTimesRatio)
{
    const struct {
        int w, h;
    } sizes[] = {{800, 600}, {400, 300}, {1600, 1200}, {1000, 600}, {1, 1}, {799, 601}, {6000, 4000}};
    for (auto s : sizes) {
        const Image source = Numbered(s.w, s.h);
        const Image canvas = StretchBottomUp(source);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * s.w / 800);
                const int sy = static_cast<int>(static_cast<long long>(y) * s.h / 600);
                ASSERT_EQ(canvas.At(x, y), source.At(sx, sy)) << s.w << "x" << s.h << " at " << x << "," << y;
            }
    }
}

TEST(Stretch, ExampleSizes)
{
    // 800x600 passes pixel for pixel.
    const Image same = Numbered(800, 600);
    EXPECT_EQ(StretchBottomUp(same).pixels, same.pixels);
    // 400x300: blocks of 2x2 equal pixels.
    const Image half = StretchBottomUp(Numbered(400, 300));
    EXPECT_EQ(half.At(0, 0), half.At(1, 1));
    EXPECT_EQ(half.At(798, 598), half.At(799, 599));
    EXPECT_NE(half.At(1, 1), half.At(2, 2));
    EXPECT_EQ(half.At(799, 599), 299u << 12 | 399u);
    // 1600x1200 keeps one row and one column in two.
    const Image twice = StretchBottomUp(Numbered(1600, 1200));
    EXPECT_EQ(twice.At(1, 1), 2u << 12 | 2u);
    EXPECT_EQ(twice.At(799, 599), 1198u << 12 | 1598u);
    // 1000x600 is squeezed, not cropped: the last column of the canvas comes
    // from near the source's right edge.
    const Image wide = StretchBottomUp(Numbered(1000, 600));
    EXPECT_EQ(wide.At(799, 0), 998u);
    EXPECT_EQ(wide.At(4, 0), 5u);
}

TEST(Stretch, OnlySampledRowsAreWantedAndMissingRowsStayWhite)
{
    Image canvas(800, 600, kWhite);
    NearestStretch stretch(canvas);
    ASSERT_TRUE(stretch.Begin(6000, 4000));
    int wanted = 0;
    for (int y = 0; y < 4000; ++y)
        wanted += stretch.Wants(y);
    EXPECT_EQ(wanted, 600);
    EXPECT_FALSE(stretch.Wants(-1));
    EXPECT_FALSE(stretch.Wants(4000));
    EXPECT_EQ(canvas.At(400, 300), kWhite);
    EXPECT_FALSE(stretch.Begin(0, 10));
}
