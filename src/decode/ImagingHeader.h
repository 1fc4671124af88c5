#pragma once
#include <cstddef>
#include <cstdint>

// PNG, GIF and TIFF pictures are decoded by the platform's imaging
// component, which may hold a whole decoded picture (every frame of a GIF)
// in memory and size its buffers from the header alone. Their headers are
// read here first, so that a picture claiming enormous dimensions is refused
// before the platform sees a byte of it. A PNG's chunks are all checked
// too: the platform may take a damaged one for sound, or spend many seconds
// on it before it gives up.

enum class ImagingFormat { Png, Gif, Tiff };

// What such a picture may cost, as for a JPEG file: no photograph comes near.
struct ImagingLimits {
    // Pixels of the picture (of a GIF, of its screen and of its first frame).
    std::uint64_t maxPixels = 16384ull * 16384;
    // The picture's pixels at its own depth, as the platform keeps them; of a
    // GIF, one byte for each pixel of every frame together.
    std::uint64_t maxMemory = 256ull * 1024 * 1024;
    // A PNG's compressed text and colour profile, inflated, all together: the
    // platform inflates them as it opens the picture (under Wine, a second
    // for every 70 MB or so); a picture rich in them holds a few megabytes.
    std::uint64_t maxMetadata = 16ull * 1024 * 1024;
};

enum class HeaderVerdict {
    Fits,       // within the limits; the platform decides whether the rest is sound
    TooLarge,   // the header claims more than the limits allow (a PNG's metadata too)
    NotValid,   // no header of the format at the start of the bytes, or a damaged PNG
};

struct ImagingHeader {
    HeaderVerdict verdict = HeaderVerdict::NotValid;
    std::uint32_t width = 0;    // of the picture (a GIF's first frame, a TIFF's first page)
    std::uint32_t height = 0;
};

// Reads the header of a picture held whole in memory: the PNG's IHDR chunk,
// the GIF's screen and the descriptors of all its frames (the blocks between
// them are skipped, not decoded), the TIFF's first directory (classic or
// BigTIFF). A PNG within the limits is then judged by all its chunks: their
// framing and checksums (of every chunk, critical or not), their order, the
// sizes of those that have one, and its compressed text and colour profile,
// inflated; only its image data is left to the platform to inflate. Never
// reads outside [data, data + size).
ImagingHeader ReadImagingHeader(ImagingFormat format, const std::uint8_t* data, std::size_t size,
                                const ImagingLimits& limits = ImagingLimits());
