#include <gtest/gtest.h>

#include <vector>

#include "decode/Image.h"
#include "tiles/TgaEncoder.h"

namespace {

std::vector<std::uint8_t> OnePixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint8_t colors,
                                   std::uint8_t brightness, std::uint8_t contrast)
{
    const std::uint32_t p = PackRgb(r, g, b);
    auto tga = EncodeTgaTile(&p, 1, 1, false, colors, brightness, contrast);
    return std::vector<std::uint8_t>(tga.begin() + 18, tga.end());
}

}  // namespace

TEST(TgaEncoder, WorkedExamples)
{
    struct Case {
        std::uint32_t r, g, b;
        std::uint8_t brightness, contrast;
        std::vector<std::uint8_t> bgr[kPaletteCount];
    };
    const Case cases[] = {
        {200, 100, 50, 50, 3, {{200, 200, 200}, {50, 50, 116}, {50, 116, 50}, {116, 50, 50}, {66, 83, 116}}},
        {255, 255, 255, 100, 5, {{255, 255, 255}, {100, 100, 255}, {100, 255, 100}, {255, 100, 100}, {151, 151, 151}}},
        {200, 100, 50, 0, 1, {{200, 200, 200}, {0, 0, 40}, {0, 40, 0}, {40, 0, 0}, {50, 100, 200}}},
        {255, 128, 0, 50, 3, {{255, 255, 255}, {50, 50, 135}, {50, 135, 50}, {135, 50, 50}, {50, 92, 135}}},
    };
    for (const Case& c : cases)
        for (std::uint8_t colors = 1; colors <= kPaletteCount; ++colors)
            EXPECT_EQ(OnePixel(c.r, c.g, c.b, colors, c.brightness, c.contrast), c.bgr[colors - 1])
                << c.r << "," << c.g << "," << c.b << " colors " << int(colors);
}

TEST(TgaEncoder, HeaderAndSizeOfEveryTileShape)
{
    struct Case {
        int w, h;
        std::size_t size;
        std::vector<std::uint8_t> header;
    };
    const Case cases[] = {
        {256, 256, 196626, {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x01, 0x18, 0x20}},
        {32, 256, 24594, {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0x20, 0x00, 0x00, 0x01, 0x18, 0x20}},
        {256, 88, 67602, {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0x00, 0x01, 0x58, 0x00, 0x18, 0x20}},
        {32, 88, 8466, {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0x20, 0x00, 0x58, 0x00, 0x18, 0x20}},
    };
    for (const Case& c : cases) {
        Image tile(c.w, c.h, 0x123456);
        auto tga = EncodeTgaTile(tile.pixels.data(), c.w, c.h, false, 4, 50, 3);
        EXPECT_EQ(tga.size(), c.size);
        EXPECT_EQ(std::vector<std::uint8_t>(tga.begin(), tga.begin() + 18), c.header) << c.w << "x" << c.h;
    }
}

TEST(TgaEncoder, FlipChoosesTheRowOrder)
{
    // Colour palette with contrast 1 and brightness 0 passes pixels unchanged.
    Image tile(3, 2, 0);
    tile.Row(0)[0] = PackRgb(1, 2, 3);      // top-left
    tile.Row(0)[2] = PackRgb(4, 5, 6);      // top-right
    tile.Row(1)[0] = PackRgb(7, 8, 9);      // bottom-left
    tile.Row(1)[2] = PackRgb(10, 11, 12);   // bottom-right
    auto plain = EncodeTgaTile(tile.pixels.data(), 3, 2, false, kColour, 0, 1);
    auto flipped = EncodeTgaTile(tile.pixels.data(), 3, 2, true, kColour, 0, 1);
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(Bytes(plain.begin() + 18, plain.begin() + 21), (Bytes{9, 8, 7}));
    EXPECT_EQ(Bytes(plain.end() - 3, plain.end()), (Bytes{6, 5, 4}));
    EXPECT_EQ(Bytes(flipped.begin() + 18, flipped.begin() + 21), (Bytes{3, 2, 1}));
    EXPECT_EQ(Bytes(flipped.end() - 3, flipped.end()), (Bytes{12, 11, 10}));
}

TEST(TgaEncoder, PalettesOneToFourReadOnlyRed)
{
    Image green(4, 4, PackRgb(0, 255, 0));
    for (std::uint8_t colors = 1; colors <= 4; ++colors) {
        auto tga = EncodeTgaTile(green.pixels.data(), 4, 4, false, colors, 70, 3);
        const std::uint8_t expected = colors == 1 ? 0 : 70;
        for (std::size_t i = 18; i < tga.size(); ++i)
            ASSERT_EQ(tga[i], expected) << "colors " << int(colors) << " byte " << i;
    }
}

TEST(TgaEncoder, ValuesOutsideTheDialogRanges)
{
    // Colors outside the palette numbers encode with the colour palette.
    for (std::uint8_t colors : {0, kPaletteCount + 1, 255})
        EXPECT_EQ(OnePixel(200, 100, 50, colors, 50, 3), (std::vector<std::uint8_t>{66, 83, 116})) << int(colors);
    // Contrast is brought into 1-5: 0 acts as 1, 6 and above as 5.
    for (std::uint8_t colors = 1; colors <= kPaletteCount; ++colors) {
        EXPECT_EQ(OnePixel(200, 100, 50, colors, 10, 0), OnePixel(200, 100, 50, colors, 10, 1)) << int(colors);
        EXPECT_EQ(OnePixel(200, 100, 50, colors, 10, 6), OnePixel(200, 100, 50, colors, 10, 5)) << int(colors);
        EXPECT_EQ(OnePixel(200, 100, 50, colors, 10, 255), OnePixel(200, 100, 50, colors, 10, 5)) << int(colors);
    }
    // Brightness above 100 only saturates.
    EXPECT_EQ(OnePixel(200, 100, 50, kColour, 255, 1), (std::vector<std::uint8_t>{255, 255, 255}));
}
