/*
 * Estimates from the headers of PNG, GIF and TIFF data what decoding would cost, and compares that
 * with the limits. The public function picks a reader by format; each reader checks its signature,
 * extracts dimensions and depth, and leaves the arithmetic to one shared judgement. A header
 * starts as NotValid, so an early return before any judgement means the format was not recognised
 * or its required fields were not found. Bounds are checked before the bytes are read, and sizes
 * are computed in 64 bits.
 */
#include "conversion/ImagingHeader.h"

#include <cstring>

#include "core/ByteOrder.h"

namespace {

// Width x height pixels of `bitsPerPixel` each, rows padded to whole bytes.
HeaderVerdict Judge(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel,
                    const ImagingLimits& limits)
{
    if (width == 0 || height == 0)
        return HeaderVerdict::Fits;   // nothing to allocate; the platform refuses it
    // Each side is compared alone first, so that with the default limits the product of two
    // accepted sides stays far below 64 bits.
    if (width > limits.maxPixels || height > limits.maxPixels || width * height > limits.maxPixels)
        return HeaderVerdict::TooLarge;
    if (bitsPerPixel > 1024)
        return HeaderVerdict::TooLarge;
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    const std::uint64_t stride = (width * bitsPerPixel + 7) / 8;
    return stride * height > limits.maxMemory ? HeaderVerdict::TooLarge : HeaderVerdict::Fits;
}

ImagingHeader ReadPng(const std::uint8_t* data, std::size_t size, const ImagingLimits& limits)
{
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ImagingHeader header;
    const OrderedBytes r(data, size, true);
    // The 29 bytes are the signature (8), the chunk's length and type (4 each) and its 13 data
    // bytes; IHDR has to be the first chunk.
    if (!r.Has(0, 29) || std::memcmp(data, kSignature, 8) != 0 || r.Get(8, 4) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return header;
    header.width = static_cast<std::uint32_t>(r.Get(16, 4));
    header.height = static_cast<std::uint32_t>(r.Get(20, 4));
    const std::uint64_t depth = data[24];
    const std::uint8_t type = data[25];
    // Grey, RGB, palette, grey with alpha, RGBA; any other type is no PNG.
    if ((type != 0 && type != 2 && type != 3 && type != 4 && type != 6) || depth == 0 || depth > 16) {
        header.verdict = HeaderVerdict::NotValid;
        return header;
    }
    // The platform keeps palette pictures and narrow grey as they are and
    // widens the rest to RGBA at their depth in the worst case (a grey one
    // with alpha, or one with a transparent colour).
    const bool narrow = type == 3 || (type == 0 && depth < 16);
    // An 8-bit RGB picture is therefore judged at 32 bits a pixel: 1000 x 1000 counts as 4,000,000
    // bytes.
    header.verdict = Judge(header.width, header.height, narrow ? depth : depth * 4, limits);
    return header;
}

ImagingHeader ReadGif(const std::uint8_t* data, std::size_t size, const ImagingLimits& limits)
{
    ImagingHeader header;
    const OrderedBytes r(data, size, false);
    if (!r.Has(0, 13) || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return header;
    const std::uint64_t screenWidth = r.Get(6, 2), screenHeight = r.Get(8, 2);
    // This verdict stands unless a frame below exceeds the limits, so data that ends early after a
    // good screen still counts as Fits.
    header.verdict = Judge(screenWidth, screenHeight, 8, limits);
    if (header.verdict != HeaderVerdict::Fits)
        return header;
    std::uint64_t at = 13;
    // Skips the global colour table of 3-byte entries: size bits 7 mean 3 << 8 = 768 bytes.
    if (data[10] & 0x80)
        at += 3ull << ((data[10] & 7) + 1);
    // Every frame is kept decoded, a byte for each pixel: their sum is what
    // the decoder holds.
    std::uint64_t memory = 0;
    bool first = true;
    // The data sub-blocks after an extension or a frame, up to the empty one.
    auto skipBlocks = [&](std::uint64_t& p) {
        // Each sub-block is a length byte and that many data bytes. Cut-off data ends the loop
        // with `p` at or past the end, which in turn ends the caller's loop.
        while (r.Has(p, 1) && data[p] != 0)
            p += 1 + data[p];
        ++p;
    };
    while (r.Has(at, 1)) {
        const std::uint8_t introducer = data[at];
        if (introducer == 0x21) {
            // Steps over the introducer and the extension's label.
            at += 2;
            skipBlocks(at);
        } else if (introducer == 0x2C) {
            if (!r.Has(at, 10))
                break;
            const std::uint64_t width = r.Get(at + 5, 2), height = r.Get(at + 7, 2);
            const std::uint8_t flags = data[at + 9];
            if (first) {
                header.width = static_cast<std::uint32_t>(width);
                header.height = static_cast<std::uint32_t>(height);
                first = false;
                if (Judge(width, height, 8, limits) != HeaderVerdict::Fits) {
                    header.verdict = HeaderVerdict::TooLarge;
                    return header;
                }
            }
            memory += width * height;
            // Checked after each frame, so the sum is refused before many frames could make it
            // overflow.
            if (memory > limits.maxMemory) {
                header.verdict = HeaderVerdict::TooLarge;
                return header;
            }
            at += 10;
            // A frame may bring its own colour table, sized like the global one, ahead of its code
            // size and data.
            if (flags & 0x80)
                at += 3ull << ((flags & 7) + 1);
            at += 1;   // the code size
            skipBlocks(at);
        } else {
            break;   // the trailer, or bytes the decoder will judge
        }
    }
    return header;
}

ImagingHeader ReadTiff(const std::uint8_t* data, std::size_t size, const ImagingLimits& limits)
{
    ImagingHeader header;
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return header;
    const OrderedBytes r(data, size, data[0] == 'M');
    const std::uint64_t version = r.Get(2, 2);
    const bool big = version == 43;
    // BigTIFF, version 43, must also state 8-byte offsets followed by a zero field; only then is
    // its directory offset 8 bytes wide.
    if (version != 42 && !(big && r.Has(0, 16) && r.Get(4, 2) == 8 && r.Get(6, 2) == 0))
        return header;
    const std::uint64_t ifd = big ? r.Get(8, 8) : r.Get(4, 4);
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, valueBytes = big ? 8 : 4;
    if (!r.Has(ifd, static_cast<std::uint64_t>(countBytes)))
        return header;
    const std::uint64_t entries = r.Get(ifd, countBytes);
    // The whole table is checked here, so the loop can read its entries without further checks.
    if (entries == 0 || entries > 0xFFFF || !r.Has(ifd + static_cast<std::uint64_t>(countBytes),
                                                   entries * static_cast<std::uint64_t>(entryBytes)))
        return header;
    // Bits per sample and samples per pixel default to 1 when their tags are absent; width and
    // height have no default and must be found.
    std::uint64_t width = 0, height = 0, bitsPerSample = 1, samples = 1;
    bool haveWidth = false, haveHeight = false;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = ifd + static_cast<std::uint64_t>(countBytes) + i * static_cast<std::uint64_t>(entryBytes);
        const std::uint64_t tag = r.Get(entry, 2), type = r.Get(entry + 2, 2);
        const std::uint64_t count = r.Get(entry + 4, valueBytes);
        // SHORT, LONG or LONG8; the first value of the field, which lies in
        // the entry when it fits there.
        const int bytes = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (bytes == 0 || count == 0)
            continue;
        std::uint64_t at = entry + 4 + static_cast<std::uint64_t>(valueBytes);
        // A classic entry has room for 4 bytes: two SHORTs lie in it, while three, as in the bit
        // depths of an RGB picture, are reached through an offset. A field whose offset leads
        // outside the data is skipped.
        if (count > static_cast<std::uint64_t>(valueBytes / bytes)) {
            at = r.Get(at, valueBytes);
            if (!r.Has(at, static_cast<std::uint64_t>(bytes)))
                continue;
        }
        const std::uint64_t value = r.Get(at, bytes);
        switch (tag) {
        case 256: width = value; haveWidth = true; break;
        case 257: height = value; haveHeight = true; break;
        case 258: bitsPerSample = value; break;
        case 277: samples = value; break;
        default: break;
        }
    }
    if (!haveWidth || !haveHeight)
        return header;
    // Only the reported dimensions are capped at 32 bits; the judgement below uses the full
    // values.
    header.width = width > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(width);
    header.height = height > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(height);
    // These caps keep the product at 64 * 16 = 1024 bits or less, the most that Judge accepts, and
    // stop it from wrapping.
    if (bitsPerSample > 64 || samples > 16)
        header.verdict = HeaderVerdict::TooLarge;
    else
        header.verdict = Judge(width, height, bitsPerSample * samples, limits);
    return header;
}

}  // namespace

ImagingHeader ReadImagingHeader(ImagingFormat format, const std::uint8_t* data, std::size_t size,
                                const ImagingLimits& limits)
{
    // A null pointer gives the default header, whose verdict is NotValid.
    if (!data)
        return ImagingHeader();
    switch (format) {
    case ImagingFormat::Png: return ReadPng(data, size, limits);
    case ImagingFormat::Gif: return ReadGif(data, size, limits);
    case ImagingFormat::Tiff: return ReadTiff(data, size, limits);
    }
    return ImagingHeader();
}
