#include <gtest/gtest.h>

#include <jpeglib.h>

#include "JpegSamples.h"
#include "conversion/JpegDecoder.h"

namespace {

// libjpeg's own RGB output with the decoder's settings, packed as the canvas packs pixels.
std::vector<std::uint32_t> LibjpegRgb(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::uint32_t> pixels;
    LibjpegRgbRows(jpeg.data(), jpeg.size(), [&](const std::uint8_t* row, int width) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(PackRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    });
    return pixels;
}

}  // namespace

TEST(JpegDecoder, ColourRowsAreLibjpegsRgbExactly)
{
    const auto texture = [](int x, int y, std::uint8_t* rgb) {
        rgb[0] = static_cast<std::uint8_t>(x * 7 ^ y);
        rgb[1] = static_cast<std::uint8_t>((x * y) >> 3);
        rgb[2] = static_cast<std::uint8_t>(y * 5 + x);
    };
    for (bool progressive : {false, true}) {
        const auto jpeg = MakeJpeg(333, 217, false, 85, texture, progressive);
        WholeImage sink(1 << 20);
        MemoryStream stream(jpeg.data(), jpeg.size());
        ASSERT_EQ(DecodeJpeg(stream, sink), 0);
        EXPECT_EQ(sink.image.pixels, LibjpegRgb(jpeg)) << (progressive ? "progressive" : "baseline");
    }
}
