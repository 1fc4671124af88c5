#include "decode/BmpCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include "core/LittleEndian.h"

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

using le::Put16;
using le::Put32;
using le::U16;
using le::U32;

// One channel of a bit-field pixel, widened to 8 bits by repeating its bits.
class Channel {
public:
    explicit Channel(std::uint32_t mask = 0) : mask_(mask)
    {
        if (!mask)
            return;
        while (!((mask >> shift_) & 1))
            ++shift_;
        while (shift_ + bits_ < 32 && ((mask >> (shift_ + bits_)) & 1))
            ++bits_;
    }
    std::uint32_t operator()(std::uint32_t pixel) const
    {
        if (!bits_)
            return 0;
        const std::uint32_t v = (pixel & mask_) >> shift_;
        if (bits_ >= 8)
            return (v >> (bits_ - 8)) & 0xFF;
        std::uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += bits_)
            out |= (v << (8 - bits_)) >> filled;
        return out & 0xFF;
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    int bits_ = 0;
};

struct Layout {
    int width = 0;
    int height = 0;        // always positive
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::array<std::uint32_t, 256> palette{};   // unused entries stay black
    Channel red, green, blue;
};

bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& out, std::size_t& pixelOffset)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    pixelOffset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    std::size_t paletteAt = 14 + static_cast<std::size_t>(headerSize);
    std::size_t paletteEntry = 4;
    std::uint32_t colorsUsed = 0;
    std::int64_t width = 0, height = 0;
    if (headerSize == 12) {
        width = U16(data + 18);
        height = U16(data + 20);
        out.bpp = U16(data + 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        if (size < 14 + 40)
            return false;
        width = static_cast<std::int32_t>(U32(data + 18));
        height = static_cast<std::int32_t>(U32(data + 22));
        out.bpp = U16(data + 28);
        out.compression = U32(data + 30);
        colorsUsed = U32(data + 46);
    } else {
        return false;
    }
    if (height < 0) {
        out.topDown = true;
        height = -height;
    }
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);

    switch (out.compression) {
    case kBiRgb:
        if (out.bpp != 1 && out.bpp != 4 && out.bpp != 8 && out.bpp != 16 && out.bpp != 24 && out.bpp != 32)
            return false;
        break;
    case kBiRle8:
    case kBiRle4:
        if (out.bpp != (out.compression == kBiRle8 ? 8 : 4) || out.topDown)
            return false;
        break;
    case kBiBitfields:
    case kBiAlphaBitfields: {
        if (out.bpp != 16 && out.bpp != 32)
            return false;
        // Masks follow a 40-byte header, or sit inside a longer one.
        std::size_t masksAt = 14 + 40;
        if (headerSize == 40)
            paletteAt += out.compression == kBiBitfields ? 12 : 16;
        if (masksAt + 12 > size)
            return false;
        out.red = Channel(U32(data + masksAt));
        out.green = Channel(U32(data + masksAt + 4));
        out.blue = Channel(U32(data + masksAt + 8));
        break;
    }
    default:
        return false;
    }
    if (out.compression == kBiRgb && out.bpp == 16) {
        out.red = Channel(0x7C00);
        out.green = Channel(0x03E0);
        out.blue = Channel(0x001F);
    } else if (out.compression == kBiRgb && out.bpp == 32) {
        out.red = Channel(0xFF0000);
        out.green = Channel(0xFF00);
        out.blue = Channel(0xFF);
    }

    if (out.bpp <= 8) {
        const std::uint32_t maxColors = 1u << out.bpp;
        const std::uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        if (paletteAt > size || (size - paletteAt) / paletteEntry < count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* e = data + paletteAt + i * paletteEntry;
            out.palette[i] = PackRgb(e[2], e[1], e[0]);
        }
    }
    return pixelOffset <= size;
}

void ConvertRow(const Layout& layout, const std::uint8_t* src, std::uint32_t* row)
{
    const int w = layout.width;
    switch (layout.bpp) {
    case 1:
        for (int x = 0; x < w; ++x)
            row[x] = layout.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (int x = 0; x < w; ++x)
            row[x] = layout.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        break;
    case 8:
        for (int x = 0; x < w; ++x)
            row[x] = layout.palette[src[x]];
        break;
    case 16:
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = U16(src + 2 * x);
            row[x] = PackRgb(layout.red(p), layout.green(p), layout.blue(p));
        }
        break;
    case 24:
        for (int x = 0; x < w; ++x, src += 3)
            row[x] = PackRgb(src[2], src[1], src[0]);
        break;
    case 32:
        if (layout.compression == kBiRgb) {
            for (int x = 0; x < w; ++x, src += 4)
                row[x] = PackRgb(src[2], src[1], src[0]);
        } else {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = U32(src + 4 * x);
                row[x] = PackRgb(layout.red(p), layout.green(p), layout.blue(p));
            }
        }
        break;
    }
}

// The caller has checked that every row lies inside the data.
void DecodeUncompressed(const std::uint8_t* data, std::size_t offset, const Layout& layout,
                        RowSink& sink, std::vector<std::uint32_t>& row)
{
    const std::size_t stride = (static_cast<std::size_t>(layout.width) * layout.bpp + 31) / 32 * 4;
    for (int r = 0; r < layout.height; ++r) {
        const int y = layout.topDown ? r : layout.height - 1 - r;
        if (!sink.Wants(y))
            continue;
        ConvertRow(layout, data + offset + static_cast<std::size_t>(r) * stride, row.data());
        sink.PutRow(y, row.data());
    }
}

// Run-length data is read to its end-of-bitmap mark (or the end of the file);
// pixels it skips or never reaches take palette entry 0.
void DecodeRunLength(const std::uint8_t* data, std::size_t size, std::size_t pos, const Layout& layout,
                     RowSink& sink, std::vector<std::uint32_t>& row)
{
    const bool rle8 = layout.compression == kBiRle8;
    const int w = layout.width, h = layout.height;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(w), 0);
    int line = 0;
    int x = 0;
    bool dirty = false;   // a blank row is cleared once, not for every skipped line
    auto flush = [&] {
        const int y = h - 1 - line;
        if (sink.Wants(y)) {
            for (int i = 0; i < w; ++i)
                row[i] = layout.palette[indices[i]];
            sink.PutRow(y, row.data());
        }
        if (dirty)
            std::fill(indices.begin(), indices.end(), 0);
        dirty = false;
        ++line;
        x = 0;
    };
    auto put = [&](std::uint8_t index) {
        if (x < w) {
            indices[x++] = index;
            dirty = true;
        }
    };
    while (line < h && size - pos >= 2) {
        const std::uint8_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count) {
            for (int i = 0; i < count; ++i)
                put(rle8 ? value : (i & 1) ? (value & 0x0F) : (value >> 4));
        } else if (value == 0) {
            flush();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (size - pos < 2)
                break;
            const int dx = data[pos], dy = data[pos + 1];
            pos += 2;
            const int keep = std::min(x + dx, w);
            for (int i = 0; i < dy && line < h; ++i)
                flush();
            x = keep;
        } else {
            const std::size_t bytes = rle8 ? value : (value + 1u) / 2;
            const std::size_t padded = (bytes + 1) & ~static_cast<std::size_t>(1);
            if (size - pos < bytes)
                break;
            for (int i = 0; i < value; ++i)
                put(rle8 ? data[pos + i] : (i & 1) ? (data[pos + i / 2] & 0x0F) : (data[pos + i / 2] >> 4));
            pos += std::min(padded, size - pos);
        }
    }
    while (line < h)
        flush();
}

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, RowSink& sink)
{
    Layout layout;
    std::size_t offset = 0;
    if (!data || !ReadLayout(data, size, layout, offset))
        return false;
    if (layout.compression == kBiRgb || layout.compression == kBiBitfields || layout.compression == kBiAlphaBitfields) {
        const std::uint64_t stride = (static_cast<std::uint64_t>(layout.width) * layout.bpp + 31) / 32 * 4;
        if (stride * static_cast<std::uint64_t>(layout.height) > size - offset)
            return false;
    }
    if (!sink.Begin(layout.width, layout.height))
        return false;
    std::vector<std::uint32_t> row;
    try {
        row.resize(static_cast<std::size_t>(layout.width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (layout.compression == kBiRle8 || layout.compression == kBiRle4)
        DecodeRunLength(data, size, offset, layout, sink, row);
    else
        DecodeUncompressed(data, offset, layout, sink, row);
    sink.Finish();
    return true;
}

std::vector<std::uint8_t> EncodeBmp(const std::uint32_t* pixels, int width, int height)
{
    const std::size_t imageBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::uint8_t> bmp(54 + imageBytes, 0);
    std::uint8_t* h = bmp.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(h + 10, 54);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<std::uint32_t>(width));
    Put32(h + 22, static_cast<std::uint32_t>(height));
    Put16(h + 26, 1);
    Put16(h + 28, 32);
    Put32(h + 30, kBiRgb);
    Put32(h + 34, static_cast<std::uint32_t>(imageBytes));
    std::uint8_t* out = h + 54;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = src[x] & 0xFF;
            out[1] = (src[x] >> 8) & 0xFF;
            out[2] = (src[x] >> 16) & 0xFF;
        }
    }
    return bmp;
}
