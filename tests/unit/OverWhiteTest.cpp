#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "decode/OverWhite.h"

// The rule against an independent reckoning in real numbers, for every
// 8-bit channel and alpha and a spread of 16-bit ones: the exact mix over
// white, rounded once.
TEST(OverWhite, MixIsRoundedOnceAndTheSameAtBothDepths)
{
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c) {
            const double mix = (c * a + 255.0 * (255 - a)) / 255.0;
            ASSERT_EQ(OverWhite8(c, a), static_cast<std::uint32_t>(std::lround(mix))) << c << " " << a;
            ASSERT_EQ(OverWhite16(c * 257, a * 257), OverWhite8(c, a)) << c << " " << a;
        }
    for (std::uint32_t a = 0; a < 65536; a += 97)
        for (std::uint32_t c = 0; c < 65536; c += 89) {
            const double mix = (double(c) * a + 65535.0 * (65535 - a)) / 65535.0 * 255.0 / 65535.0;
            ASSERT_EQ(OverWhite16(c, a), static_cast<std::uint32_t>(std::lround(mix))) << c << " " << a;
        }
}

TEST(OverWhite, RowsOfEachLayout)
{
    const std::uint8_t bgra[] = {10, 20, 30, 255, 10, 20, 30, 0, 0, 0, 255, 128};
    std::uint32_t out[3];
    BgraRowOverWhite(bgra, 3, out);
    EXPECT_EQ(out[0], 0x1E140Au);
    EXPECT_EQ(out[1], 0xFFFFFFu);
    EXPECT_EQ(out[2], 0xFF7F7Fu);   // red half transparent: 127 of green and blue left
    const std::uint16_t rgba[] = {65535, 0, 32896, 65535, 0, 0, 0, 0};
    Rgba64RowOverWhite(rgba, 2, out);
    EXPECT_EQ(out[0], 0xFF0080u);
    EXPECT_EQ(out[1], 0xFFFFFFu);
    // 16 to 8 bits rounds v / 257: 128 + 128/257 goes down, 128 + 129/257 up.
    const std::uint16_t rgb[] = {32896, 33024, 33025, 0, 65535, 65534};
    Rgb48Row(rgb, 2, out);
    EXPECT_EQ(out[0], 0x808081u);
    EXPECT_EQ(out[1], 0x00FFFFu);
    // Rounded, not cut to the high byte: 0x8100 is 128.5 - 1/257 times 257.
    const std::uint16_t grey[] = {0x8100, 0xFFFF};
    Gray16Row(grey, 2, out);
    EXPECT_EQ(out[0], 0x808080u);
    EXPECT_EQ(out[1], 0xFFFFFFu);
}
