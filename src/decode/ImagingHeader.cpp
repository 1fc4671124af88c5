#include "decode/ImagingHeader.h"

#include <cstring>

#include <zlib.h>

#include "core/ByteOrder.h"

namespace {

// Width x height pixels of `bitsPerPixel` each, rows padded to whole bytes.
HeaderVerdict Judge(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel,
                    const ImagingLimits& limits)
{
    if (width == 0 || height == 0)
        return HeaderVerdict::Fits;   // nothing to allocate; the platform refuses it
    if (width > limits.maxPixels || height > limits.maxPixels || width * height > limits.maxPixels)
        return HeaderVerdict::TooLarge;
    if (bitsPerPixel > 1024)
        return HeaderVerdict::TooLarge;
    const std::uint64_t stride = (width * bitsPerPixel + 7) / 8;
    return stride * height > limits.maxMemory ? HeaderVerdict::TooLarge : HeaderVerdict::Fits;
}

constexpr std::uint32_t ChunkName(const char (&name)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<unsigned char>(name[3]);
}

constexpr std::uint32_t kIhdr = ChunkName("IHDR"), kPlte = ChunkName("PLTE"), kIdat = ChunkName("IDAT"),
                        kIend = ChunkName("IEND"), kIccp = ChunkName("iCCP"), kZtxt = ChunkName("zTXt"),
                        kItxt = ChunkName("iTXt");

// The chunks the PNG standard and its registered extensions give one size
// alone, and that size.
const struct {
    std::uint32_t name;
    std::uint32_t length;
} kFixedSizeChunks[] = {
    {kIend, 0},
    {ChunkName("cHRM"), 32},
    {ChunkName("gAMA"), 4},
    {ChunkName("sRGB"), 1},
    {ChunkName("pHYs"), 9},
    {ChunkName("tIME"), 7},
    {ChunkName("cICP"), 4},
    {ChunkName("mDCV"), 24},
    {ChunkName("cLLI"), 8},
    {ChunkName("acTL"), 8},
    {ChunkName("fcTL"), 26},
    {ChunkName("oFFs"), 9},
    {ChunkName("sTER"), 1},
};

// Width and height of 1 to 2^31 - 1, a bit depth its colour type allows
// (grey 1 to 16, palette 1 to 8, the others 8 or 16), compression and filter
// method 0, no interlacing or Adam7.
bool IsValidPngHeader(std::uint32_t width, std::uint32_t height, const std::uint8_t* fields)
{
    const std::uint8_t depth = fields[0], type = fields[1];
    bool depthFits = false;
    switch (type) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2: case 4: case 6: depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    return width >= 1 && width <= 0x7FFFFFFF && height >= 1 && height <= 0x7FFFFFFF && depthFits &&
           fields[2] == 0 && fields[3] == 0 && fields[4] <= 1;
}

enum class Inflated { Whole, Damaged, OverBudget };

// Inflates the zlib stream at the start of [data, data + size) into nowhere,
// counting what it gives against `budget`, which keeps what is left; bytes
// after the stream's end are no part of it. `produced` receives the count,
// `start` the first bytes the stream gives (as many as fit).
Inflated InflateCounting(const std::uint8_t* data, std::size_t size, std::uint64_t& budget,
                         std::uint64_t& produced, std::uint8_t (&start)[4])
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return Inflated::Damaged;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    std::uint8_t out[16384];
    produced = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = out;
        z.avail_out = sizeof out;
        result = inflate(&z, Z_NO_FLUSH);
        const std::uint64_t got = sizeof out - z.avail_out;
        for (std::uint64_t i = 0; i < got && produced + i < sizeof start; ++i)
            start[produced + i] = out[i];
        produced += got;
        if (produced > budget) {
            inflateEnd(&z);
            return Inflated::OverBudget;
        }
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return Inflated::Damaged;   // damaged, or cut off inside the chunk
    budget -= produced;
    return Inflated::Whole;
}

// The length of a keyword of 1 to 79 bytes that a zero byte ends, at the
// start of a chunk's data; 0 when there is none.
std::size_t KeywordLength(const std::uint8_t* data, std::size_t size)
{
    const std::size_t most = size < 80 ? size : 80;
    const void* zero = std::memchr(data, 0, most);
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) : 0;
}

// The compressed text and colour profile chunks, which the platform inflates
// as it opens the picture: each must inflate whole, and all of them within
// the limit. A profile must be as long as its own first field says.
HeaderVerdict CheckCompressedChunk(std::uint32_t name, const std::uint8_t* data, std::size_t size,
                                   std::uint64_t& budget)
{
    const std::size_t keyword = KeywordLength(data, size);
    if (keyword == 0)
        return HeaderVerdict::NotValid;
    std::size_t at = keyword + 1;
    if (name == kItxt) {
        // Compression flag and method, language tag, translated keyword.
        if (size - at < 2 || data[at] > 1)
            return HeaderVerdict::NotValid;
        const bool compressed = data[at] == 1;
        if (compressed && data[at + 1] != 0)
            return HeaderVerdict::NotValid;
        at += 2;
        for (int field = 0; field < 2; ++field) {
            const void* zero = std::memchr(data + at, 0, size - at);
            if (!zero)
                return HeaderVerdict::NotValid;
            at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) + 1;
        }
        if (!compressed)
            return HeaderVerdict::Fits;
    } else {
        if (size - at < 1 || data[at] != 0)
            return HeaderVerdict::NotValid;   // compression method 0, zlib, is the only one
        ++at;
    }
    std::uint64_t produced = 0;
    std::uint8_t start[4] = {};
    switch (InflateCounting(data + at, size - at, budget, produced, start)) {
    case Inflated::OverBudget: return HeaderVerdict::TooLarge;
    case Inflated::Damaged: return HeaderVerdict::NotValid;
    case Inflated::Whole: break;
    }
    // A profile's header of 128 bytes and its count of tags, then the tags.
    if (name == kIccp && (produced < 132 || be::U32(start) != produced))
        return HeaderVerdict::NotValid;
    return HeaderVerdict::Fits;
}

// Every chunk of a PNG after its signature, as a careful decoder reads
// them: whole inside the file and shorter than 2^31 bytes, named by four
// letters, with a CRC that matches; IHDR first and only once; no critical
// chunk other than IHDR, PLTE, IDAT and IEND; PLTE at most once, before the
// image data, with 1 to 256 entries, and there for a palette picture; one
// IDAT or more; and IEND, empty, last (what follows it is no part of the
// picture). Each chunk of one size has that size, and the compressed text
// and colour profiles inflate whole, within the limit.
HeaderVerdict CheckPngChunks(const std::uint8_t* data, std::size_t size, bool palette, const ImagingLimits& limits)
{
    const OrderedBytes r(data, size, true);
    std::uint64_t budget = limits.maxMetadata;
    bool havePalette = false, haveData = false;
    for (std::uint64_t at = 8;;) {
        if (!r.Has(at, 12))
            return HeaderVerdict::NotValid;   // cut off before IEND
        const std::uint32_t length = r.U32(at);
        if (length > 0x7FFFFFFF || !r.Has(at + 8, std::uint64_t{length} + 4))
            return HeaderVerdict::NotValid;
        const std::uint8_t* name = data + at + 4;
        for (int i = 0; i < 4; ++i)
            if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z')))
                return HeaderVerdict::NotValid;
        if (crc32(crc32(0, nullptr, 0), name, length + 4) != r.U32(at + 8 + length))
            return HeaderVerdict::NotValid;
        const std::uint32_t type = be::U32(name);
        const std::uint8_t* body = name + 4;
        if ((at == 8) != (type == kIhdr))
            return HeaderVerdict::NotValid;
        for (const auto& fixed : kFixedSizeChunks)
            if (type == fixed.name && length != fixed.length)
                return HeaderVerdict::NotValid;
        const bool critical = name[0] <= 'Z';
        if (type == kPlte) {
            if (havePalette || haveData || length == 0 || length > 3 * 256 || length % 3 != 0)
                return HeaderVerdict::NotValid;
            havePalette = true;
        } else if (type == kIdat) {
            if (palette && !havePalette)
                return HeaderVerdict::NotValid;
            haveData = true;
        } else if (type == kIend) {
            return haveData ? HeaderVerdict::Fits : HeaderVerdict::NotValid;
        } else if (type == kIccp || type == kZtxt || type == kItxt) {
            const HeaderVerdict verdict = CheckCompressedChunk(type, body, length, budget);
            if (verdict != HeaderVerdict::Fits)
                return verdict;
        } else if (critical && type != kIhdr) {
            return HeaderVerdict::NotValid;   // a critical chunk no decoder knows
        }
        at += 12 + std::uint64_t{length};
    }
}

ImagingHeader ReadPng(const std::uint8_t* data, std::size_t size, const ImagingLimits& limits)
{
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ImagingHeader header;
    const OrderedBytes r(data, size, true);
    if (!r.Has(0, 29) || std::memcmp(data, kSignature, 8) != 0 || r.Get(8, 4) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return header;
    header.width = static_cast<std::uint32_t>(r.Get(16, 4));
    header.height = static_cast<std::uint32_t>(r.Get(20, 4));
    const std::uint64_t depth = data[24];
    const std::uint8_t type = data[25];
    // Grey, RGB, palette, grey with alpha, RGBA; any other type is no PNG.
    if ((type != 0 && type != 2 && type != 3 && type != 4 && type != 6) || depth == 0 || depth > 16)
        return header;
    // The platform keeps palette pictures and narrow grey as they are and
    // widens the rest to RGBA at their depth in the worst case (a grey one
    // with alpha, or one with a transparent colour).
    const bool narrow = type == 3 || (type == 0 && depth < 16);
    header.verdict = Judge(header.width, header.height, narrow ? depth : depth * 4, limits);
    if (header.verdict != HeaderVerdict::Fits)
        return header;
    if (!IsValidPngHeader(header.width, header.height, data + 24))
        header.verdict = HeaderVerdict::NotValid;
    else
        header.verdict = CheckPngChunks(data, size, type == 3, limits);
    return header;
}

ImagingHeader ReadGif(const std::uint8_t* data, std::size_t size, const ImagingLimits& limits)
{
    ImagingHeader header;
    const OrderedBytes r(data, size, false);
    if (!r.Has(0, 13) || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return header;
    const std::uint64_t screenWidth = r.Get(6, 2), screenHeight = r.Get(8, 2);
    header.verdict = Judge(screenWidth, screenHeight, 8, limits);
    if (header.verdict != HeaderVerdict::Fits)
        return header;
    std::uint64_t at = 13;
    if (data[10] & 0x80)
        at += 3ull << ((data[10] & 7) + 1);
    // Every frame is kept decoded, a byte for each pixel: their sum is what
    // the decoder holds.
    std::uint64_t memory = 0;
    bool first = true;
    // The data sub-blocks after an extension or a frame, up to the empty one.
    auto skipBlocks = [&](std::uint64_t& p) {
        while (r.Has(p, 1) && data[p] != 0)
            p += 1 + data[p];
        ++p;
    };
    while (r.Has(at, 1)) {
        const std::uint8_t introducer = data[at];
        if (introducer == 0x21) {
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
            if (memory > limits.maxMemory) {
                header.verdict = HeaderVerdict::TooLarge;
                return header;
            }
            at += 10;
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
    if (version != 42 && !(big && r.Has(0, 16) && r.Get(4, 2) == 8 && r.Get(6, 2) == 0))
        return header;
    const std::uint64_t ifd = big ? r.Get(8, 8) : r.Get(4, 4);
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, valueBytes = big ? 8 : 4;
    if (!r.Has(ifd, static_cast<std::uint64_t>(countBytes)))
        return header;
    const std::uint64_t entries = r.Get(ifd, countBytes);
    if (entries == 0 || entries > 0xFFFF || !r.Has(ifd + static_cast<std::uint64_t>(countBytes),
                                                   entries * static_cast<std::uint64_t>(entryBytes)))
        return header;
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
    header.width = width > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(width);
    header.height = height > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(height);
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
    if (!data)
        return ImagingHeader();
    switch (format) {
    case ImagingFormat::Png: return ReadPng(data, size, limits);
    case ImagingFormat::Gif: return ReadGif(data, size, limits);
    case ImagingFormat::Tiff: return ReadTiff(data, size, limits);
    }
    return ImagingHeader();
}
