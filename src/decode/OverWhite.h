#pragma once
#include <cstdint>

// Rows of the pixel layouts the imaging component hands over, laid over a
// white background as 0x00RRGGBB pixels. Transparent pixels become white, as
// metafiles and icons leave the canvas white where they do not paint.
//
// The one rule, for 8 and 16 bits alike: a channel c with alpha a, both of
// the maximum M (255 or 65535), becomes
//     round((c * a + M * (M - a)) / M * 255 / M),
// the exact mix over white rounded once to 8 bits. So an opaque 16-bit
// channel becomes round(c / 257), and an 8-bit picture widened to 16 bits
// (c * 257) gives the same pixels as the 8-bit picture itself.

// Blue, green, red, alpha bytes (straight alpha).
void BgraRowOverWhite(const std::uint8_t* bgra, int width, std::uint32_t* out);
// Red, green, blue, alpha 16-bit values (straight alpha).
void Rgba64RowOverWhite(const std::uint16_t* rgba, int width, std::uint32_t* out);
// Red, green, blue 16-bit values.
void Rgb48Row(const std::uint16_t* rgb, int width, std::uint32_t* out);
// 16-bit grey values.
void Gray16Row(const std::uint16_t* grey, int width, std::uint32_t* out);

// One channel by the rule above.
constexpr std::uint32_t OverWhite8(std::uint32_t c, std::uint32_t a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}
constexpr std::uint32_t OverWhite16(std::uint32_t c, std::uint32_t a)
{
    constexpr std::uint64_t kDivisor = 65535ull * 257;
    return static_cast<std::uint32_t>((std::uint64_t{c} * a + 65535ull * (65535 - a) + kDivisor / 2) / kDivisor);
}
