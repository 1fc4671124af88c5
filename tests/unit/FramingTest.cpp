#include <gtest/gtest.h>

#include "StretchSamples.h"
#include "canvas/CanvasStretch.h"
#include "canvas/Framing.h"

namespace {

Image Draw(const Image& source, StretchOptions options, int width = 800, int height = 600, int tag = 1)
{
    Image canvas(width, height, kWhite);
    CanvasStretch stretch(canvas, options);
    EXPECT_TRUE(Feed(stretch, source, Orientation::FromExif(tag)));
    return canvas;
}

}  // namespace

TEST(Framing, CropAnchorPlacesTheKeptWindowInTheExcess)
{
    const struct {
        int w, h, anchorX, anchorY, left, top;
    } cases[] = {
        {1000, 600, 0, 50, 0, 0},      {1000, 600, 100, 50, 200, 0},  {1000, 600, 25, 0, 50, 0},
        {1001, 600, 50, 50, 100, 0},   {1001, 600, 100, 50, 201, 0},  {3000, 4000, 50, 0, 0, 0},
        {3000, 4000, 50, 100, 0, 1750}, {3000, 4000, 0, 30, 0, 525},  {800, 600, 0, 100, 0, 0},
        {1000, 600, -5, 50, 0, 0},     {1000, 600, 250, 50, 200, 0},  // brought into 0 to 100
    };
    for (auto c : cases) {
        const PictureWindow w = CoverWindow(c.w, c.h, 800, 600, c.anchorX, c.anchorY);
        EXPECT_EQ(w.left, c.left) << c.w << "x" << c.h << " at " << c.anchorX << "," << c.anchorY;
        EXPECT_EQ(w.top, c.top) << c.w << "x" << c.h << " at " << c.anchorX << "," << c.anchorY;
    }
}

TEST(Framing, FitKeepsTheWholePictureCentredBetweenEqualBars)
{
    const struct {
        int w, h, tw, th, left, top, width, height;
    } cases[] = {
        {800, 600, 800, 600, 0, 0, 800, 600},    {1600, 600, 800, 600, 0, 150, 800, 300},
        {600, 1200, 800, 600, 250, 0, 300, 600}, {1920, 1080, 800, 600, 0, 75, 800, 450},
        {801, 600, 800, 600, 0, 0, 800, 599},    {1000, 1, 800, 600, 0, 299, 800, 1},
        {400, 300, 1920, 1080, 240, 0, 1440, 1080}, {1, 1, 800, 600, 100, 0, 600, 600},
    };
    for (auto c : cases) {
        const FitPlace p = FitWithin(c.w, c.h, c.tw, c.th);
        EXPECT_EQ(p.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(p.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.height) << c.w << "x" << c.h;
    }
}

// The fitted picture is the picture stretched onto its place alone; every
// other pixel is the bar colour.
TEST(Framing, FitDrawsThePictureStretchedOntoItsPlaceAndBarsAround)
{
    const std::uint32_t bar = PackRgb(10, 200, 30);
    for (auto [w, h] : {std::pair{1600, 600}, std::pair{300, 900}, std::pair{1234, 987}})
        for (bool smooth : {false, true}) {
            const Image source = Photo(w, h);
            StretchOptions options{smooth, kFit};
            options.fitColour = bar;
            const Image canvas = Draw(source, options);
            const FitPlace p = FitWithin(w, h, 800, 600);
            const Image alone = Draw(source, {smooth, kStretch}, p.width, p.height);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    const bool inside = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
                    const std::uint32_t want = inside ? alone.At(x - p.left, y - p.top) : bar;
                    ASSERT_EQ(canvas.At(x, y), want) << w << "x" << h << " smooth " << smooth << " at " << x << "," << y;
                }
        }
}

// Fill with the anchor at a corner shows that corner of the picture pixel
// for pixel; the same anchor serves a canvas of other proportions.
TEST(Framing, FillAtAnAnchorShowsThatPartOfThePicture)
{
    const Image tall = Photo(800, 1000);
    StretchOptions options{false, kFill};
    options.cropY = 100;
    const Image bottom = Draw(tall, options);
    for (int y = 0; y < 600; y += 5)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(bottom.At(x, y), tall.At(x, y + 400)) << x << "," << y;
    options.cropY = 0;
    const Image top = Draw(tall, options);
    for (int y = 0; y < 600; y += 5)
        ASSERT_EQ(top.At(17, y), tall.At(17, y)) << y;
    // On a wide canvas the window is shorter, still at the bottom.
    options.cropY = 100;
    const Image wide = Draw(tall, options, 1600, 500);
    const PictureWindow w = CoverWindow(800, 1000, 1600, 500, 50, 100);
    EXPECT_EQ(w.top + w.height, 1000);
    for (int x = 0; x < 1600; x += 7)
        ASSERT_EQ(wide.At(x, 499), tall.At(x * w.width / 1600, w.top + 499 * w.height / 500)) << x;
}
