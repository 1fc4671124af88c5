#include "conversion/TgaEncoder.h"

#include <algorithm>
#include <array>
#include "core/LittleEndian.h"

const std::uint8_t TgaHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x20};

namespace {

struct Bgr {
    std::uint8_t b, g, r;
};

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::min(v, 255)); }

}  // namespace

std::vector<std::uint8_t> EncodeTgaTile(const std::uint32_t* pixels, int width, int height, bool flip,
                                        std::uint8_t colors, std::uint8_t brightness, std::uint8_t contrast)
{
    if (colors < kBlackWhite || colors > kColour)
        colors = kColour;
    contrast = std::clamp<std::uint8_t>(contrast, 1, 5);

    // Palettes 1 to 4 depend on red alone, palette 5 on each channel alone:
    // one table of 256 entries covers every pixel.
    std::array<Bgr, 256> byRed{};
    std::array<std::uint8_t, 256> byChannel{};
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t tint = Clamp255(v / (6 - contrast) + brightness);
        const std::uint8_t r = static_cast<std::uint8_t>(v);
        switch (colors) {
        case kBlackWhite: byRed[v] = {r, r, r}; break;
        case kRed: byRed[v] = {brightness, brightness, tint}; break;
        case kGreen: byRed[v] = {brightness, tint, brightness}; break;
        case kBlue: byRed[v] = {tint, brightness, brightness}; break;
        default: break;
        }
        byChannel[v] = Clamp255(v / contrast + brightness);
    }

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
            if (colors == kColour) {
                dst[0] = byChannel[p & 0xFF];
                dst[1] = byChannel[(p >> 8) & 0xFF];
                dst[2] = byChannel[(p >> 16) & 0xFF];
            } else {
                const Bgr& c = byRed[(p >> 16) & 0xFF];
                dst[0] = c.b;
                dst[1] = c.g;
                dst[2] = c.r;
            }
        }
    }
    return out;
}
