#include <gtest/gtest.h>

#include <jpeglib.h>

#include "JpegSamples.h"
#include "conversion/JpegDecoder.h"

namespace {

// libjpeg's own RGB output with the decoder's settings, packed as the canvas packs pixels.
std::vector<std::uint32_t> LibjpegRgb(const std::vector<std::uint8_t>& jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<std::uint8_t> row(cinfo.output_width * 3);
    std::vector<std::uint32_t> pixels;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (std::size_t x = 0; x < cinfo.output_width; ++x)
            pixels.push_back(PackRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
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
