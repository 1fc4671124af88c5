#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "JpegSamples.h"
#include "StretchSamples.h"
#include "decode/BmpCodec.h"
#include "decode/jpeg/JpegDecoder.h"
#include "canvas/SmoothStretch.h"

namespace {

// Decodes a JPEG file into the sink, which takes it whole.
void DecodeJpegInto(const std::vector<std::uint8_t>& jpeg, RowSink& sink)
{
    MemoryStream stream(jpeg.data(), jpeg.size());
    ASSERT_EQ(DecodeJpeg(stream, sink), 0);
}

Image Smooth(const Image& source, int w = 800, int h = 600)
{
    Image canvas(w, h, kWhite);
    SmoothStretch stretch(canvas);
    EXPECT_TRUE(Feed(stretch, source));
    return canvas;
}

}  // namespace

// The reference is the filter's definition in double precision. It was
// checked against ImageMagick 6.9.11 Q16 on small random pictures: `convert
// in.ppm -scale WxH! out.ppm` equals its area averaging exactly, and `convert
// in.ppm -filter Triangle -resize WxH! out.ppm` its bilinear enlargement
// within one level; AgreesWithImageMagick below repeats the comparison on
// the large pictures whenever ImageMagick is installed.
TEST(SmoothStretch, MatchesTheExactAreaAndBilinearFilter)
{
    const struct {
        int w, h;
    } sizes[] = {
        {3000, 2000},   // a photo, smaller to keep the test quick
        {1234, 987},    // odd ratios on both axes
        {1601, 450},    // wider but shorter: reduced across, enlarged down
        {333, 1999},    // narrower but taller
        {640, 480},     // enlarged both ways
        {801, 599},
        {3, 2},
        {1, 1},
        {7, 4001},
    };
    for (auto s : sizes) {
        const Image source = Photo(s.w, s.h, static_cast<unsigned>(s.w));
        const Difference d = Compare(Smooth(source), ReferenceStretch(source, 800, 600));
        EXPECT_LE(d.max, 1) << s.w << "x" << s.h;
        EXPECT_LT(d.mean, 0.02) << s.w << "x" << s.h;
    }
}

TEST(SmoothStretch, SameSizePassesUnchangedAndFlatStaysFlat)
{
    const Image same = Photo(800, 600);
    EXPECT_EQ(Smooth(same).pixels, same.pixels);
    // Weights of every canvas pixel add up to one exactly.
    for (auto [w, h] : {std::pair{6001, 4003}, std::pair{97, 61}, std::pair{65535, 1}}) {
        const Image flat(w, h, PackRgb(255, 254, 1));
        const Image canvas = Smooth(flat);
        for (std::uint32_t p : canvas.pixels)
            ASSERT_EQ(p, PackRgb(255, 254, 1)) << w << "x" << h;
    }
}

TEST(SmoothStretch, AveragesWholeBlocksWhenTheRatioIsWhole)
{
    // 1600 x 1200 onto 800 x 600: each canvas pixel is the mean of a 2 x 2 block.
    const Image source = Photo(1600, 1200);
    const Image canvas = Smooth(source);
    for (int y = 0; y < 600; y += 13)
        for (int x = 0; x < 800; x += 17)
            for (int shift : {16, 8, 0}) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += (source.At(2 * x + dx, 2 * y + dy) >> shift) & 0xFF;
                ASSERT_EQ(static_cast<int>((canvas.At(x, y) >> shift) & 0xFF), (sum + 2) / 4) << x << "," << y;
            }
}

TEST(SmoothStretch, NeedsEveryRowAndWritesEachLineWhenItsRowsAreIn)
{
    Image canvas(800, 600, kWhite);
    SmoothStretch stretch(canvas);
    ASSERT_TRUE(stretch.Begin(6000, 4000));
    for (int y = 0; y < 4000; ++y)
        ASSERT_TRUE(stretch.Wants(y)) << y;
    EXPECT_FALSE(stretch.Wants(-1));
    EXPECT_FALSE(stretch.Wants(4000));
    // Canvas row 0 covers rows 0 to 6 and two thirds of row 6.
    const std::vector<std::uint32_t> black(6000, 0);
    for (int y = 0; y < 6; ++y)
        stretch.PutRow(y, black.data());
    EXPECT_EQ(canvas.At(400, 0), kWhite);
    stretch.PutRow(6, black.data());
    EXPECT_EQ(canvas.At(400, 0), 0u);
    EXPECT_EQ(canvas.At(400, 1), kWhite);
    // The rest from the bottom up, all but one row of canvas row 300.
    for (int y = 3999; y > 6; --y)
        if (y != 2001)
            stretch.PutRow(y, black.data());
    EXPECT_EQ(canvas.At(400, 299), 0u);
    EXPECT_EQ(canvas.At(400, 300), kWhite);
    stretch.Finish();
    EXPECT_EQ(canvas.At(400, 300), 0u);
    EXPECT_FALSE(stretch.Begin(0, 10));
    EXPECT_FALSE(stretch.Wants(0));
}

TEST(SmoothStretch, LinesNoRowReachedKeepTheirPixels)
{
    // Only the top half of the rows arrives.
    Image canvas(800, 600, kWhite);
    SmoothStretch stretch(canvas);
    ASSERT_TRUE(stretch.Begin(1600, 1200));
    const std::vector<std::uint32_t> grey(1600, PackRgb(100, 100, 100));
    for (int y = 0; y < 600; ++y)
        stretch.PutRow(y, grey.data());
    stretch.Finish();
    EXPECT_EQ(canvas.At(10, 0), PackRgb(100, 100, 100));
    EXPECT_EQ(canvas.At(10, 299), PackRgb(100, 100, 100));
    EXPECT_EQ(canvas.At(10, 300), kWhite);
}

// The decoders finish the sink themselves, once, when they got to the end.
TEST(SmoothStretch, DecodersFinishIt)
{
    const Image source = Photo(1234, 987);
    const auto bmp = EncodeBmp(source.pixels.data(), source.width, source.height);
    // An 8-bit run-length bitmap of 4 x 2: one run per row, then the end mark.
    std::vector<std::uint8_t> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 2, 0,
                                     0, 0, 1, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    rle.insert(rle.end(), {4, 1, 0, 0, 4, 0, 0, 1});
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int finished;
    } bitmaps[] = {{"plain", bmp, 1}, {"run-length", rle, 1}, {"cut", {bmp.begin(), bmp.begin() + 1000}, 0}};
    for (const auto& b : bitmaps) {
        Recorder recorder;
        EXPECT_EQ(DecodeBmp(b.bytes.data(), b.bytes.size(), recorder), b.finished == 1) << b.what;
        EXPECT_EQ(recorder.finished, b.finished) << b.what;
    }
    Image fromBmp(800, 600, kWhite);
    SmoothStretch bmpStretch(fromBmp);
    ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), bmpStretch));
    EXPECT_EQ(fromBmp.pixels, Smooth(source).pixels);

    const auto jpeg = MakeJpeg(1234, 987, false, 90, [&](int x, int y, std::uint8_t* rgb) {
        const std::uint32_t p = source.At(x, y);
        rgb[0] = static_cast<std::uint8_t>(p >> 16);
        rgb[1] = static_cast<std::uint8_t>(p >> 8);
        rgb[2] = static_cast<std::uint8_t>(p);
    });
    WholeImage decoded(1 << 22);
    ASSERT_NO_FATAL_FAILURE(DecodeJpegInto(jpeg, decoded));
    Image fromJpeg(800, 600, kWhite);
    SmoothStretch jpegStretch(fromJpeg);
    ASSERT_NO_FATAL_FAILURE(DecodeJpegInto(jpeg, jpegStretch));
    EXPECT_EQ(fromJpeg.pixels, Smooth(decoded.image).pixels);
}

namespace {

void WritePpm(const std::string& path, const Image& img)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << img.width << " " << img.height << "\n255\n";
    for (std::uint32_t p : img.pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

std::vector<double> ReadPpm(const std::string& path, int w, int h)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int fileW = 0, fileH = 0, max = 0;
    in >> magic >> fileW >> fileH >> max;
    in.get();
    std::vector<double> levels;
    if (magic != "P6" || fileW != w || fileH != h || max != 255)
        return levels;
    std::vector<char> bytes(static_cast<std::size_t>(w) * h * 3);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (char b : bytes)
        levels.push_back(static_cast<unsigned char>(b));
    return levels;
}

bool HaveImageMagick()
{
    FILE* version = popen("convert -version 2>/dev/null", "r");
    if (!version)
        return false;
    char line[128] = {};
    const bool found = std::fgets(line, sizeof line, version) && std::string(line).rfind("Version: ImageMagick", 0) == 0;
    pclose(version);
    return found;
}

}  // namespace

// Needs ImageMagick's convert, and is skipped without it.
TEST(SmoothStretch, AgreesWithImageMagick)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is not on the PATH: the comparison needs its scaling";
    char folder[] = "/tmp/velmora-scale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string in = std::string(folder) + "/in.ppm", out = std::string(folder) + "/out.ppm";
    const struct {
        int w, h;
        const char* scaling;
    } cases[] = {
        {3000, 2000, "-scale 800x600!"},
        {1234, 987, "-scale 800x600!"},
        // Area averaging across, then bilinear enlargement down.
        {1601, 450, "-scale 800x450! -filter Triangle -resize 800x600!"},
    };
    for (auto c : cases) {
        const Image source = Photo(c.w, c.h, static_cast<unsigned>(c.w));
        WritePpm(in, source);
        const std::string command = "convert " + in + " " + c.scaling + " " + out;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<double> reference = ReadPpm(out, 800, 600);
        ASSERT_FALSE(reference.empty()) << command;
        const Difference d = Compare(Smooth(source), reference);
        EXPECT_LT(d.mean, 0.02) << command;   // a mean of up to one level would do
        EXPECT_LE(d.max, 1) << command;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(folder);
}

namespace {

// Pictures where libjpeg's reduced decoding strays furthest from averaging
// the whole one: sharp edges (text-like bars, one-pixel stripes, a
// checkerboard), per-pixel noise, and a smooth photograph.
std::uint8_t Pattern(int kind, int x, int y, int c)
{
    switch (kind) {
    case 0:
        return ((x / 3) % 7 < 2 || (y / 5) % 11 == 0) ? 20 : 235;
    case 1:
        return (x & 1) ? 255 : static_cast<std::uint8_t>(40 * c);
    case 2:
        return ((x ^ y) & 1) ? 250 : 5;
    case 3:
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y * 40503 + c * 7)) >> 13);
    default:
        return static_cast<std::uint8_t>(128 + 100 * std::sin(x / 97.0 + c) * std::cos(y / 61.0));
    }
}

}  // namespace

// Smoothing averages every pixel of a JPEG's whole decoding, so that sharp
// edges and noise come out as averaging gives them, for every sampling,
// alone and beside the HD canvas.
TEST(SmoothStretch, AJpegIsAveragedFromItsWholeDecoding)
{
    const struct {
        int lumaH, lumaV;
    } samplings[] = {{1, 1}, {2, 2}, {2, 1}, {1, 2}, {4, 1}, {1, 4}};
    for (const auto& sampling : samplings)
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE("sampling " + std::to_string(sampling.lumaH) + "x" + std::to_string(sampling.lumaV) +
                         ", picture " + std::to_string(kind));
            const auto jpeg = MakeJpeg(
                1700, 1300, false, 92,
                [&](int x, int y, std::uint8_t* rgb) {
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = Pattern(kind, x, y, c);
                },
                false,
                [&](jpeg_compress_struct& cinfo) {
                    cinfo.comp_info[0].h_samp_factor = sampling.lumaH;
                    cinfo.comp_info[0].v_samp_factor = sampling.lumaV;
                });
            WholeImage decoded(1 << 25);
            ASSERT_NO_FATAL_FAILURE(DecodeJpegInto(jpeg, decoded));
            Image alone(800, 600, kWhite);
            SmoothStretch stretch(alone);
            ASSERT_NO_FATAL_FAILURE(DecodeJpegInto(jpeg, stretch));
            ASSERT_TRUE(alone.pixels == Smooth(decoded.image).pixels);

            Image classic(800, 600, kWhite), hd(1920, 1080, kWhite);
            SmoothStretch classicStretch(classic), hdStretch(hd);
            RowTee both(classicStretch, hdStretch);
            ASSERT_NO_FATAL_FAILURE(DecodeJpegInto(jpeg, both));
            ASSERT_TRUE(classic.pixels == alone.pixels);
            ASSERT_TRUE(hd.pixels == Smooth(decoded.image, 1920, 1080).pixels);
        }
}
