#pragma once
// Builds JPEG files in memory for tests and measurements, one scanline at a time.
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

// pixel(x, y, rgb) fills three bytes (one for greyscale).
// `setup` may change the compressor's settings last (sampling, colour
// space, restart markers, tables).
inline std::vector<std::uint8_t> MakeJpeg(int w, int h, bool grey, int quality,
                                          const std::function<void(int, int, std::uint8_t*)>& pixel,
                                          bool progressive = false,
                                          const std::function<void(jpeg_compress_struct&)>& setup = {})
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    if (setup)
        setup(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x)
            pixel(x, y, row.data() + static_cast<std::size_t>(x) * cinfo.input_components);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// A JPEG file whose frame header claims width x height while its data are
// those of a 16x16 picture: the decoder runs out of data at once and fills
// the rest grey, as it does for a crafted header. A progressive file may get
// `emptyScans` more scans, each of them a header alone (the first component's
// AC coefficients), before its end; `fullChroma` samples every component at
// full resolution, which doubles what a progressive file keeps in memory.
inline std::vector<std::uint8_t> JpegClaiming(int width, int height, bool progressive, int emptyScans = 0,
                                              bool fullChroma = false)
{
    std::vector<std::uint8_t> jpeg = MakeJpeg(
        16, 16, false, 90, [](int x, int y, std::uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = static_cast<std::uint8_t>(x * y); },
        progressive);
    for (std::size_t i = 2; i + 10 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            if (fullChroma)
                for (int c = 0; c < jpeg[i + 9]; ++c)
                    jpeg[i + 11 + 3 * c] = 0x11;
            break;
        }
    jpeg.resize(jpeg.size() - 2);   // the end-of-image marker, put back below
    for (int s = 0; s < emptyScans; ++s)
        jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0});
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// The start-of-scan markers of a file (0xFF in entropy data is always
// followed by 0, so every 0xFF 0xDA is one).
inline int CountScans(const std::vector<std::uint8_t>& jpeg)
{
    int scans = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    return scans;
}

// libjpeg on its own with the settings the program decodes colour pictures
// with (accurate integer DCT, block smoothing, RGB out), each row handed to
// row(bytes, width) as it is decoded: the yardstick of the measurements and
// the reference of the decoder's own colour rows.
template <typename Row>
void LibjpegRgbRows(const std::uint8_t* data, std::size_t size, Row row)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = [](j_common_ptr, int) {};   // warnings of damaged data are not a decoding's cost
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> buffer(static_cast<std::size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {buffer.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        row(buffer.data(), static_cast<int>(cinfo.output_width));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// A crafted baseline file whose scan data are mostly filler: one
// quantisation table, a DC and an AC table that each hold a single one-bit
// code for symbol 0 (so every block takes two zero bits), then `scanBytes`
// zero bytes of scan data before the end marker, spread over the restart
// intervals when `restartInterval` (in MCUs) is set. libjpeg decodes it at
// once, warning of the bytes it skips.
inline std::vector<std::uint8_t> CraftedJpeg(int w, int h, int lumaH, int lumaV, std::size_t scanBytes,
                                             unsigned restartInterval = 0)
{
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    for (const std::uint8_t table : {0x00, 0x10}) {
        out.insert(out.end(), {0xFF, 0xC4, 0, 20, table, 1});
        out.insert(out.end(), 16, 0);
    }
    if (restartInterval)
        out.insert(out.end(), {0xFF, 0xDD, 0, 4, static_cast<std::uint8_t>(restartInterval >> 8),
                               static_cast<std::uint8_t>(restartInterval)});
    out.insert(out.end(), {0xFF, 0xC0, 0, 17, 8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                           static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 3, 1,
                           static_cast<std::uint8_t>(lumaH << 4 | lumaV), 0, 2, 0x11, 0, 3, 0x11, 0});
    out.insert(out.end(), {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0});
    const std::size_t mcus = static_cast<std::size_t>((w + 8 * lumaH - 1) / (8 * lumaH)) *
                             static_cast<std::size_t>((h + 8 * lumaV - 1) / (8 * lumaV));
    const std::size_t intervals = restartInterval ? (mcus + restartInterval - 1) / restartInterval : 1;
    for (std::size_t i = 0; i < intervals; ++i) {
        out.insert(out.end(), scanBytes / intervals, 0);
        if (i + 1 < intervals)
            out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(0xD0 + i % 8)});
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}
