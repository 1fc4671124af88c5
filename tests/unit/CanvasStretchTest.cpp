#include <gtest/gtest.h>

#include <algorithm>

#include "StretchSamples.h"
#include "canvas/CanvasStretch.h"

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
            EXPECT_EQ(Draw(source, {smooth, kFill}).pixels, Draw(window, {smooth, kStretch}).pixels)
                << s.w << "x" << s.h << (smooth ? " smooth" : " nearest");
        }
    }
    // 1000 x 600 loses 100 columns on each side and no row: pixel for pixel.
    const Image wide = Photo(1000, 600);
    const Image canvas = Draw(wide, {false, kFill});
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
                for (FramingKind framing : {kStretch, kFill, kFit})
                    ASSERT_EQ(Draw(stored, {smooth, framing}, tag).pixels, Draw(upright, {smooth, framing}).pixels)
                        << s.w << "x" << s.h << " tag " << tag << (smooth ? " smooth" : " nearest") << " framing "
                        << int(framing);
        }
    }
}

// The rows a stretch reports finished are final: the canvas rows above
// RowsDone() after any stored row equal those of the finished canvas. Rows
// coming from the top down are reported as they are finished, so all of them
// are done before Finish; rows in any other order, or a turned picture, may
// report fewer, never a row that is still to change.
TEST(CanvasStretch, RowsReportedDoneNeverChangeAgain)
{
    const struct {
        int w, h;
        bool smooth;
        FramingKind framing;
        int tag;
    } cases[] = {
        {1600, 1200, false, kStretch, 1}, {1600, 1200, true, kStretch, 1}, {333, 257, false, kStretch, 1},
        {333, 257, true, kStretch, 1},    {2000, 900, false, kFill, 1},    {2000, 900, true, kFill, 1},
        {640, 480, true, kStretch, 3},    {640, 480, false, kStretch, 6},  {640, 480, true, kStretch, 8},
        {2000, 900, false, kFit, 1},      {900, 2000, true, kFit, 1},      {640, 480, true, kFit, 6},
    };
    for (auto c : cases) {
        const Image source = Photo(c.w, c.h);
        const StretchOptions options{c.smooth, c.framing};
        const Image final = Draw(source, options, c.tag);
        for (const bool shuffled : {false, true}) {
            Image canvas(800, 600, kWhite);
            CanvasStretch stretch(canvas, options);
            const Orientation orientation = Orientation::FromExif(c.tag);
            ASSERT_TRUE(orientation.IsIdentity() ? stretch.Begin(c.w, c.h)
                                                 : stretch.BeginTurned(c.w, c.h, orientation));
            std::vector<int> rows = ShuffledRows(c.h);
            if (!shuffled)
                std::sort(rows.begin(), rows.end());
            int done = 0;
            for (int y : rows) {
                if (!stretch.Wants(y))
                    continue;
                stretch.PutRow(y, source.Row(y));
                ASSERT_GE(stretch.RowsDone(), done);
                done = stretch.RowsDone();
                for (int r = 0; r < done; ++r)
                    ASSERT_TRUE(std::equal(canvas.Row(r), canvas.Row(r) + 800, final.Row(r)))
                        << c.w << "x" << c.h << " row " << r << " after stored row " << y;
            }
            if (!shuffled && c.tag == 1)
                EXPECT_EQ(done, 600) << c.w << "x" << c.h;
        }
    }
}
