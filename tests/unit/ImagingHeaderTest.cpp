#include <gtest/gtest.h>

#include <vector>

#include <zlib.h>

#include "decode/ImagingHeader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBig(Bytes& b, std::uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutLittle(Bytes& b, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutChunk(Bytes& b, const char* name, const Bytes& data)
{
    PutBig(b, data.size(), 4);
    const std::size_t start = b.size();
    b.insert(b.end(), name, name + 4);
    b.insert(b.end(), data.begin(), data.end());
    PutBig(b, crc32(0, b.data() + start, static_cast<uInt>(b.size() - start)), 4);
}

// A sound PNG whose header states the size, depth and colour type: a
// palette when it needs one, image data (the rows themselves are the
// decoder's business) and the end.
Bytes Png(std::uint32_t width, std::uint32_t height, int depth = 8, int type = 6)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig(header, width, 4);
    PutBig(header, height, 4);
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(type), 0, 0, 0});
    PutChunk(b, "IHDR", header);
    if (type == 3)
        PutChunk(b, "PLTE", {0, 0, 0, 255, 255, 255});
    PutChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(b, "IEND", {});
    return b;
}

// A GIF with a screen and frames of the given sizes, each with one data block.
Bytes Gif(int screenWidth, int screenHeight, const std::vector<std::pair<int, int>>& frames)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    PutLittle(b, static_cast<std::uint64_t>(screenWidth), 2);
    PutLittle(b, static_cast<std::uint64_t>(screenHeight), 2);
    b.insert(b.end(), {0x80, 0, 0});   // a global table of two colours
    b.insert(b.end(), 6, 0);
    for (const auto& f : frames) {
        b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});   // graphic control, transparent colour 0
        b.push_back(0x2C);
        PutLittle(b, 0, 4);
        PutLittle(b, static_cast<std::uint64_t>(f.first), 2);
        PutLittle(b, static_cast<std::uint64_t>(f.second), 2);
        b.push_back(0);
        b.insert(b.end(), {2, 3, 0x4C, 0x01, 0x05, 0});
    }
    b.push_back(0x3B);
    return b;
}

// A TIFF whose first directory holds width, height, bits and samples; three
// bits values lie outside the directory of a classic TIFF.
Bytes Tiff(bool big, bool bigTiff, std::uint64_t width, std::uint64_t height, int bits = 8, int samples = 3)
{
    Bytes b;
    auto put = [&](std::uint64_t v, int n) { big ? PutBig(b, v, n) : PutLittle(b, v, n); };
    b.push_back(big ? 'M' : 'I');
    b.push_back(big ? 'M' : 'I');
    const int valueBytes = bigTiff ? 8 : 4;
    if (bigTiff) {
        put(43, 2);
        put(8, 2);
        put(0, 2);
        put(16, 8);
    } else {
        put(42, 2);
        put(8, 4);
    }
    put(4, bigTiff ? 8 : 2);
    const std::uint64_t bitsAt = b.size() + 4 * (bigTiff ? 20 : 12) + valueBytes;
    auto entry = [&](int tag, int type, std::uint64_t count, std::uint64_t value, int valueSize) {
        put(static_cast<std::uint64_t>(tag), 2);
        put(static_cast<std::uint64_t>(type), 2);
        put(count, valueBytes);
        put(value, valueSize);
        for (int i = valueSize; i < valueBytes; ++i)
            b.push_back(0);
    };
    entry(256, 4, 1, width, 4);
    entry(257, bigTiff ? 16 : 4, 1, height, bigTiff ? 8 : 4);
    if (samples == 3 && bigTiff) {
        // Three of them fit in the entry of a BigTIFF.
        put(258, 2);
        put(3, 2);
        put(3, 8);
        for (int i = 0; i < 4; ++i)
            put(i < 3 ? static_cast<std::uint64_t>(bits) : 0, 2);
    } else if (samples == 3)
        entry(258, 3, 3, bitsAt, valueBytes);
    else
        entry(258, 3, 1, static_cast<std::uint64_t>(bits), 2);
    entry(277, 3, 1, static_cast<std::uint64_t>(samples), 2);
    put(0, valueBytes);   // no next directory
    for (int i = 0; i < 3; ++i)
        put(static_cast<std::uint64_t>(bits), 2);
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

ImagingHeader Read(ImagingFormat format, const Bytes& b) { return ReadImagingHeader(format, b.data(), b.size()); }

}  // namespace

TEST(ImagingHeader, SizesAndVerdictsOfEachFormat)
{
    using V = HeaderVerdict;
    const struct {
        const char* what;
        ImagingFormat format;
        Bytes bytes;
        V verdict;
        std::uint32_t width, height;
    } cases[] = {
        {"PNG photo", ImagingFormat::Png, Png(6000, 4000, 8, 2), V::Fits, 6000, 4000},
        {"PNG 16-bit RGBA", ImagingFormat::Png, Png(6000, 4000, 16, 6), V::Fits, 6000, 4000},
        {"PNG at the pixel limit, palette", ImagingFormat::Png, Png(16384, 16384, 8, 3), V::Fits, 16384, 16384},
        {"PNG a row beyond it", ImagingFormat::Png, Png(16384, 16385, 1, 3), V::TooLarge, 16384, 16385},
        {"PNG RGBA beyond 256 MiB", ImagingFormat::Png, Png(9000, 8000), V::TooLarge, 9000, 8000},
        {"PNG claiming 4 billion", ImagingFormat::Png, Png(0xFFFFFFFF, 0xFFFFFFFF), V::TooLarge, 0xFFFFFFFF, 0xFFFFFFFF},
        {"PNG of an unknown colour type", ImagingFormat::Png, Png(10, 10, 8, 5), V::NotValid, 10, 10},
        {"PNG cut in its header", ImagingFormat::Png, Cut(Png(10, 10), 28), V::NotValid, 0, 0},
        {"JPEG bytes as PNG", ImagingFormat::Png, Bytes{0xFF, 0xD8, 0xFF, 0xE0}, V::NotValid, 0, 0},
        {"GIF of two frames", ImagingFormat::Gif, Gif(640, 480, {{640, 480}, {20, 10}}), V::Fits, 640, 480},
        {"GIF screen too large", ImagingFormat::Gif, Gif(65535, 65535, {{1, 1}}), V::TooLarge, 0, 0},
        {"GIF first frame too large", ImagingFormat::Gif, Gif(10, 10, {{65535, 65535}}), V::TooLarge, 65535, 65535},
        // 300 frames of 1000x1000 take 300 MB decoded.
        {"GIF of too many frames", ImagingFormat::Gif, Gif(1000, 1000, std::vector<std::pair<int, int>>(300, {1000, 1000})),
         V::TooLarge, 1000, 1000},
        {"GIF without frames", ImagingFormat::Gif, Gif(10, 10, {}), V::Fits, 0, 0},
        {"not a GIF", ImagingFormat::Gif, Bytes{'G', 'I', 'F', '9', '0', 'a', 0, 0, 0, 0, 0, 0, 0}, V::NotValid, 0, 0},
        {"TIFF little-endian", ImagingFormat::Tiff, Tiff(false, false, 3000, 2000), V::Fits, 3000, 2000},
        {"TIFF big-endian", ImagingFormat::Tiff, Tiff(true, false, 3000, 2000), V::Fits, 3000, 2000},
        {"BigTIFF", ImagingFormat::Tiff, Tiff(false, true, 3000, 2000), V::Fits, 3000, 2000},
        {"TIFF of 16-bit RGB beyond 256 MiB", ImagingFormat::Tiff, Tiff(false, false, 8000, 6000, 16), V::TooLarge,
         8000, 6000},
        {"TIFF grey at the pixel limit", ImagingFormat::Tiff, Tiff(true, false, 16384, 16384, 8, 1), V::Fits, 16384,
         16384},
        {"BigTIFF claiming 2^40 rows", ImagingFormat::Tiff, Tiff(false, true, 10, 1ull << 40), V::TooLarge, 10,
         0xFFFFFFFF},
        {"TIFF directory outside the file", ImagingFormat::Tiff, Bytes{'I', 'I', 42, 0, 0xFF, 0, 0, 0}, V::NotValid,
         0, 0},
    };
    for (const auto& c : cases) {
        const ImagingHeader h = Read(c.format, c.bytes);
        EXPECT_EQ(h.verdict, c.verdict) << c.what;
        EXPECT_EQ(h.width, c.width) << c.what;
        EXPECT_EQ(h.height, c.height) << c.what;
    }
}

// Every cut of a valid header stays inside the bytes (the sanitizers of the
// fuzz build watch) and never claims a size it has not read.
TEST(ImagingHeader, CutHeadersAreNotReadPastTheirEnd)
{
    const std::pair<ImagingFormat, Bytes> files[] = {{ImagingFormat::Png, Png(64, 48)},
                                                     {ImagingFormat::Gif, Gif(64, 48, {{64, 48}, {8, 8}})},
                                                     {ImagingFormat::Tiff, Tiff(false, false, 64, 48)},
                                                     {ImagingFormat::Tiff, Tiff(true, true, 64, 48)}};
    for (const auto& f : files)
        for (std::size_t n = 0; n < f.second.size(); ++n) {
            const Bytes cut(f.second.begin(), f.second.begin() + static_cast<std::ptrdiff_t>(n));
            const ImagingHeader h = ReadImagingHeader(f.first, cut.data(), cut.size());
            EXPECT_NE(h.verdict, HeaderVerdict::TooLarge) << n;
        }
}
