/*
 * Turns a TGA held in memory into an Image in one pass: it checks the header, skips the fields
 * before the pixels, tests that enough bytes remain, then reads plain pixels or packets. After the
 * header, Reader's position marks the next byte, and a Has check comes before the bytes are read.
 * Any failed check gives up the whole picture, so no partly filled Image is returned.
 */
#include "decode/TgaDecoder.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // Subtracting keeps a large n from overflowing a sum; it relies on at never exceeding size,
    // which holds because at moves only past bytes already checked.
    bool Has(std::size_t n) const { return n <= size - at; }
};

// Colour is stored blue first, so the indices run backwards; a fourth byte, when there is one, is
// ignored.
std::uint32_t PixelOf(const std::uint8_t* p, int bytes)
{
    if (bytes == 1)
        return PackRgb(p[0], p[0], p[0]);
    return PackRgb(p[2], p[1], p[0]);
}

}  // namespace

std::optional<Image> DecodeGameTga(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeaderSize = 18;
    if (!data || size < kHeaderSize)
        return std::nullopt;
    const int idLength = data[0];
    const int colourMapType = data[1];
    const int type = data[2];
    const int mapLength = data[5] | (data[6] << 8);
    const int mapDepth = data[7];
    const int width = data[12] | (data[13] << 8);
    const int height = data[14] | (data[15] << 8);
    const int depth = data[16];
    const bool grey = type == 3 || type == 11;
    const bool runs = type == 10 || type == 11;
    if (type != 2 && type != 3 && type != 10 && type != 11)
        return std::nullopt;
    if (colourMapType > 1 || width == 0 || height == 0 || width > kMaxTgaSide || height > kMaxTgaSide)
        return std::nullopt;
    if (grey ? depth != 8 : depth != 24 && depth != 32)
        return std::nullopt;
    const int bytes = depth / 8;
    Reader in{data, size, kHeaderSize};
    // Map entries take whole bytes: 256 entries of 15 bits skip 256 * 2 = 512 bytes.
    const std::size_t skipped = static_cast<std::size_t>(idLength) +
                                (colourMapType ? static_cast<std::size_t>(mapLength) * ((mapDepth + 7) / 8) : 0);
    if (!in.Has(skipped))
        return std::nullopt;
    in.at += skipped;

    // The pixels are made only once the file can hold them: every pixel's
    // bytes, or with runs at least a packet for each 128 pixels.
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A packet covers at most 128 pixels and takes at least one count byte and one pixel: 300
    // pixels at 24 bits need 3 packets of 4 bytes, 12 in all.
    const std::size_t least = runs ? (total + 127) / 128 * (1 + static_cast<std::size_t>(bytes))
                                   : total * static_cast<std::size_t>(bytes);
    if (!in.Has(least))
        return std::nullopt;
    Image image(width, height, 0);
    std::size_t done = 0;
    auto put = [&](std::uint32_t pixel) {
        // The place comes from the running count alone, so a packet may cross from one row into
        // the next. With width 4, pixel 5 is stored row 1, x 1, and lands in row height - 2.
        const int stored = static_cast<int>(done / static_cast<std::size_t>(width));
        const int x = static_cast<int>(done % static_cast<std::size_t>(width));
        image.Row(height - 1 - stored)[x] = pixel;
        ++done;
    };
    while (done < total) {
        if (!runs) {
            if (!in.Has(static_cast<std::size_t>(bytes)))
                return std::nullopt;
            put(PixelOf(data + in.at, bytes));
            in.at += static_cast<std::size_t>(bytes);
            continue;
        }
        if (!in.Has(1))
            return std::nullopt;
        const int packet = data[in.at++];
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x02 is
        // followed by 3 separate pixels.
        const std::size_t count = static_cast<std::size_t>((packet & 0x7F) + 1);
        // Without this, put would go past the last stored row and ask for row -1.
        if (count > total - done)
            return std::nullopt;
        if (packet & 0x80) {
            if (!in.Has(static_cast<std::size_t>(bytes)))
                return std::nullopt;
            const std::uint32_t pixel = PixelOf(data + in.at, bytes);
            in.at += static_cast<std::size_t>(bytes);
            for (std::size_t i = 0; i < count; ++i)
                put(pixel);
        } else {
            if (!in.Has(count * static_cast<std::size_t>(bytes)))
                return std::nullopt;
            for (std::size_t i = 0; i < count; ++i, in.at += static_cast<std::size_t>(bytes))
                put(PixelOf(data + in.at, bytes));
        }
    }
    return image;
}
