#include <gtest/gtest.h>

#include "StretchSamples.h"
#include "conversion/CanvasStretch.h"

namespace {

Image Draw(const Image& source, StretchOptions options, int tag = 1)
{
    Image canvas(800, 600, kWhite);
    CanvasStretch stretch(canvas, options);
    EXPECT_TRUE(Feed(stretch, source, Orientation::FromExif(tag)));
    return canvas;
}

Image Window(const Image& source, PictureWindow w)
{
    Image out(w.width, w.height, 0);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            out.Row(y)[x] = source.At(w.left + x, w.top + y);
    return out;
}

}  // namespace

TEST(CanvasStretch, CoverWindowCutsTheExcessEquallyFromBothSides)
{
    const struct {
        int w, h, left, top, width, height;
    } cases[] = {
        {800, 600, 0, 0, 800, 600},       {4000, 3000, 0, 0, 4000, 3000}, {1000, 600, 100, 0, 800, 600},
        {1001, 600, 100, 0, 800, 600},    // the odd pixel from the right
        {600, 600, 0, 75, 600, 450},      {6000, 4000, 333, 0, 5333, 4000},
        {3000, 4000, 0, 875, 3000, 2250}, // a portrait photo
        {401, 300, 0, 0, 400, 300},       {1, 1000, 0, 499, 1, 1},         {1000, 1, 499, 0, 1, 1},
        {1, 1, 0, 0, 1, 1},
    };
    for (auto c : cases) {
        const PictureWindow w = CoverWindow(c.w, c.h, 800, 600);
        EXPECT_EQ(w.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(w.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(w.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(w.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(CanvasStretch, DefaultIsTheNearestStretch)
{
    for (auto [w, h] : {std::pair{1234, 987}, std::pair{400, 300}, std::pair{1000, 600}}) {
        const Image source = Photo(w, h);
        Image nearest(800, 600, kWhite);
        NearestStretch stretch(nearest);
        ASSERT_TRUE(Feed(stretch, source));
        EXPECT_EQ(Draw(source, StretchOptions()).pixels, nearest.pixels) << w << "x" << h;
    }
}

TEST(CanvasStretch, KeptProportionsStretchTheWindowOnly)
{
    const struct {
        int w, h;
    } sizes[] = {{1000, 600}, {6000, 4000}, {3000, 4000}, {300, 400}, {1601, 450}};
    for (auto s : sizes) {
        const Image source = Photo(s.w, s.h);
        const Image window = Window(source, CoverWindow(s.w, s.h, 800, 600));
        for (bool smooth : {false, true}) {
            EXPECT_EQ(Draw(source, {smooth, true}).pixels, Draw(window, {smooth, false}).pixels)
                << s.w << "x" << s.h << (smooth ? " smooth" : " nearest");
        }
    }
    // 1000 x 600 loses 100 columns on each side and no row: pixel for pixel.
    const Image wide = Photo(1000, 600);
    const Image canvas = Draw(wide, {false, true});
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 3)
            ASSERT_EQ(canvas.At(x, y), wide.At(x + 100, y)) << x << "," << y;
}

// A photo stored turned, with its Exif orientation, comes out as the same
// photo stored upright would, whatever the stretch.
TEST(CanvasStretch, TurnedPhotosComeOutUpright)
{
    const struct {
        int w, h;
    } sizes[] = {
        {1234, 987},    // reduced
        {97, 61},       // enlarged
        {1601, 450},    // reduced one way, enlarged the other, and turned
        {3000, 2001},   // a landscape that a quarter turn makes a portrait
    };
    for (auto s : sizes) {
        const Image stored = Photo(s.w, s.h, 3);
        for (int tag = 1; tag <= 8; ++tag) {
            const Image upright = ShowUpright(stored, tag);
            for (bool smooth : {false, true})
                for (bool keep : {false, true})
                    ASSERT_EQ(Draw(stored, {smooth, keep}, tag).pixels, Draw(upright, {smooth, keep}).pixels)
                        << s.w << "x" << s.h << " tag " << tag << (smooth ? " smooth" : " nearest")
                        << (keep ? " proportions kept" : "");
        }
    }
}
