#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode/BmpCodec.h"
#include "core/LittleEndian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using le::Put16;
using le::Put32;

// A bitmap with a 40-byte header, `extra` (masks, palette) and the given pixel bytes.
Bytes MakeBmp(int w, int h, int bpp, std::uint32_t compression, const Bytes& extra, const Bytes& pixels,
              std::uint32_t colorsUsed = 0)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(54 + extra.size()));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(w));
    Put32(b, 22, static_cast<std::uint32_t>(h));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint32_t>(bpp));
    Put32(b, 30, compression);
    Put32(b, 46, colorsUsed);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

bool Decode(const Bytes& b, Image& out)
{
    WholeImage sink(1 << 20);
    if (!DecodeBmp(b.data(), b.size(), sink))
        return false;
    out = sink.image;
    return true;
}

const Bytes kPalette4 = {0, 0, 255, 0, /*red*/ 0, 255, 0, 0, /*green*/ 255, 0, 0, 0, /*blue*/ 255, 255, 255, 0};
const std::uint32_t kR = 0xFF0000, kG = 0x00FF00, kB = 0x0000FF, kW = 0xFFFFFF;

}  // namespace

TEST(BmpCodec, EncodedTileReadsBackExactly)
{
    Image tile(32, 3, 0);
    for (std::size_t i = 0; i < tile.pixels.size(); ++i)
        tile.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const Bytes bmp = EncodeBmp(tile.pixels.data(), 32, 3);
    EXPECT_EQ(bmp.size(), 54u + 32 * 3 * 4);
    EXPECT_EQ(bmp[28], 32);
    Image back;
    ASSERT_TRUE(Decode(bmp, back));
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.pixels, tile.pixels);
}

TEST(BmpCodec, EveryPixelFormat)
{
    struct Case {
        const char* name;
        Bytes bmp;
        std::vector<std::uint32_t> expected;   // 2x2, top row first
    };
    const Case cases[] = {
        // 1 bpp: rows padded to 4 bytes, bottom row first.
        {"1bpp", MakeBmp(2, 2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}),
         {kW, 0, 0, kW}},
        {"4bpp", MakeBmp(2, 2, 4, 0, kPalette4, {0x01, 0, 0, 0, 0x23, 0, 0, 0}, 4), {kB, kW, kR, kG}},
        {"8bpp", MakeBmp(2, 2, 8, 0, kPalette4, {2, 3, 0, 0, 0, 1, 0, 0}, 4), {kR, kG, kB, kW}},
        {"16bpp 555", MakeBmp(2, 2, 16, 0, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}),
         {kB, kW, kR, kG}},
        {"16bpp 565", MakeBmp(2, 2, 16, 3, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                              {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}),
         {kB, kW, kR, kG}},
        {"24bpp", MakeBmp(2, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}),
         {kB, kW, kR, kG}},
        {"32bpp", MakeBmp(2, 2, 32, 0, {}, {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9}),
         {kB, kW, kR, kG}},
        {"32bpp bitfields", MakeBmp(2, 2, 32, 3, {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0},
                                    {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF}),
         {kB, kW, kR, kG}},
        // RLE8: a run of two reds, end of line, then green and blue as runs of one.
        {"rle8", MakeBmp(2, 2, 8, 1, kPalette4, {2, 0, 0, 0, 1, 1, 1, 2, 0, 1}, 4), {kG, kB, kR, kR}},
        {"rle4", MakeBmp(2, 2, 4, 2, kPalette4, {2, 0x01, 0, 0, 2, 0x23, 0, 1}, 4), {kB, kW, kR, kG}},
    };
    for (const Case& c : cases) {
        Image img;
        ASSERT_TRUE(Decode(c.bmp, img)) << c.name;
        EXPECT_EQ(img.pixels, c.expected) << c.name;
    }
}

TEST(BmpCodec, TopDownAndCoreHeader)
{
    Bytes topDown = MakeBmp(1, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0});
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    Image img;
    ASSERT_TRUE(Decode(topDown, img));
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kR, kB}));

    Bytes core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 12 + 6, 0, 0, 0, 12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                  0, 0, 255, 255, 0, 0, 0x80, 0, 0, 0};
    ASSERT_TRUE(Decode(core, img));
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kB}));
}

TEST(BmpCodec, RefusesDamagedFiles)
{
    const Bytes good = MakeBmp(2, 2, 24, 0, {}, Bytes(16, 0));
    Image img;
    ASSERT_TRUE(Decode(good, img));
    auto damaged = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const Bytes cases[] = {
        Bytes(),
        Bytes(good.begin(), good.begin() + 30),
        Bytes(good.begin(), good.end() - 1),                                       // last row short
        damaged([](Bytes& b) { b[0] = 'X'; }),
        damaged([](Bytes& b) { Put32(b, 18, 0); }),                                 // no width
        damaged([](Bytes& b) { Put32(b, 22, 0); }),                                 // no height
        damaged([](Bytes& b) { Put32(b, 22, 0x80000000u); }),                       // INT_MIN height
        damaged([](Bytes& b) { Put32(b, 18, 100000); }),
        damaged([](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }),                       // pixels beyond the end
        damaged([](Bytes& b) { Put32(b, 14, 0xFFFFFFFFu); }),                       // header size
        damaged([](Bytes& b) { Put16(b, 28, 7); }),                                 // bits per pixel
        damaged([](Bytes& b) { Put32(b, 30, 4); }),                                 // JPEG inside
        damaged([](Bytes& b) { Put32(b, 30, 1); }),                                 // RLE8 at 24 bpp
        MakeBmp(2, 2, 8, 0, Bytes(8, 0), Bytes(8, 0)),                              // palette cut short
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(Decode(cases[i], img)) << "case " << i;
}

TEST(BmpCodec, RunLengthStaysInsideThePicture)
{
    // Runs past the row end, deltas past the bottom and no end mark.
    Image img;
    ASSERT_TRUE(Decode(MakeBmp(2, 2, 8, 1, kPalette4, {200, 1, 0, 2, 255, 255, 5, 2}, 4), img));
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kR, kR, kG, kG}));
    // An absolute run of three, padded to a whole word, then the end mark.
    ASSERT_TRUE(Decode(MakeBmp(3, 1, 8, 1, kPalette4, {0, 3, 1, 2, 3, 0, 0, 1}, 4), img));
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kG, kB, kW}));
}
