/*
 * Turns a block of pixels into the bytes of a TGA file through three lookup tables, one for each
 * output byte. The chosen palette gives each byte a rule, the rule fills its table once, and the
 * pixel loop then only shifts, masks and looks up. Nothing is kept between calls, so several
 * threads can encode at once.
 */
#include "tiles/TgaEncoder.h"

#include <algorithm>
#include <array>
#include "core/LittleEndian.h"

const std::uint8_t TgaHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x20};

namespace {

constexpr bool NumberedInOrder()
{
    for (int i = 0; i < kPaletteCount; ++i)
        if (kTgaPalettes[i].number != i + 1)
            return false;
    return true;
}
static_assert(NumberedInOrder(), "palette n stands at index n - 1");

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::min(v, 255)); }

// Contrast has to be 1 to 5 here, or a division by zero becomes possible; the caller clamps it
// first. With v 200, contrast 2 and brightness 30, Tint gives 200 / 4 + 30 = 80 and Scaled 200 / 2
// + 30 = 130.
std::uint8_t Output(TgaSource source, int v, std::uint8_t brightness, std::uint8_t contrast)
{
    switch (source) {
    case TgaSource::Red: return static_cast<std::uint8_t>(v);
    case TgaSource::Brightness: return brightness;
    case TgaSource::Tint: return Clamp255(v / (6 - contrast) + brightness);
    case TgaSource::Scaled: return Clamp255(v / contrast + brightness);
    }
    return 0;
}

}  // namespace

std::vector<std::uint8_t> EncodeTgaTile(const std::uint32_t* pixels, int width, int height, bool flip,
                                        std::uint8_t colors, std::uint8_t brightness, std::uint8_t contrast)
{
    if (colors < 1 || colors > kPaletteCount)
        colors = kColour;
    contrast = std::clamp<std::uint8_t>(contrast, 1, 5);
    const TgaPaletteDef& palette = kTgaPalettes[colors - 1];

    // Each output byte depends on one byte of the source pixel, its red or
    // its own channel: one table of 256 entries per output byte covers
    // every pixel.
    const TgaSource sources[3] = {palette.blue, palette.green, palette.red};
    std::array<std::array<std::uint8_t, 256>, 3> byInput{};
    int shift[3];
    for (int k = 0; k < 3; ++k) {
        // Scaled reads its own channel, at bit 0, 8 or 16 for blue, green and red; the other rules
        // are given red.
        shift[k] = sources[k] == TgaSource::Scaled ? 8 * k : 16;
        for (int v = 0; v < 256; ++v)
            byInput[k][v] = Output(sources[k], v, brightness, contrast);
    }

    // Widened before multiplying, so that a large tile cannot overflow int.
    std::vector<std::uint8_t> out(18 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::copy(TgaHeader, TgaHeader + 18, out.begin());
    le::Put16(out, 12, static_cast<std::uint32_t>(width));
    le::Put16(out, 14, static_cast<std::uint32_t>(height));
    std::uint8_t* dst = out.data() + 18;
    for (int i = 0; i < height; ++i) {
        const int y = flip ? i : height - 1 - i;
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x, dst += 3) {
            const std::uint32_t p = src[x];
            dst[0] = byInput[0][(p >> shift[0]) & 0xFF];
            dst[1] = byInput[1][(p >> shift[1]) & 0xFF];
            dst[2] = byInput[2][(p >> shift[2]) & 0xFF];
        }
    }
    return out;
}
