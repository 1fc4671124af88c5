/*
 * Turns rows of four pixel layouts into packed RGB, one output pixel per step; the two layouts
 * with alpha go through the header's mixing functions, the other two through Narrow16.
 */
#include "decode/OverWhite.h"

#include "decode/Image.h"

namespace {

// Rounds to the nearest of 0 to 255: 128 gives 256 / 257 = 0, 129 gives 1, and 65535 gives 255.
constexpr std::uint32_t Narrow16(std::uint32_t v) { return (v + 128) / 257; }

}  // namespace

void BgraRowOverWhite(const std::uint8_t* bgra, int width, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x, bgra += 4) {
        const std::uint32_t a = bgra[3];
        // A shortcut with the same result: at alpha 255, OverWhite8 gives (c * 255 + 127) / 255 =
        // c.
        if (a == 255)
            out[x] = PackRgb(bgra[2], bgra[1], bgra[0]);
        else
            out[x] = PackRgb(OverWhite8(bgra[2], a), OverWhite8(bgra[1], a), OverWhite8(bgra[0], a));
    }
}

void Rgba64RowOverWhite(const std::uint16_t* rgba, int width, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x, rgba += 4) {
        const std::uint32_t a = rgba[3];
        out[x] = PackRgb(OverWhite16(rgba[0], a), OverWhite16(rgba[1], a), OverWhite16(rgba[2], a));
    }
}

void Rgb48Row(const std::uint16_t* rgb, int width, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x, rgb += 3)
        out[x] = PackRgb(Narrow16(rgb[0]), Narrow16(rgb[1]), Narrow16(rgb[2]));
}

void Gray16Row(const std::uint16_t* grey, int width, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v = Narrow16(grey[x]);
        out[x] = PackRgb(v, v, v);
    }
}
