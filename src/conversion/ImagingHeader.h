#pragma once
#include <cstddef>
#include <cstdint>

// PNG, GIF and TIFF pictures are decoded by the platform's imaging
// component, which may hold a whole decoded picture (every frame of a GIF)
// in memory and size its buffers from the header alone. Their headers are
// read here first, so that a picture claiming enormous dimensions is refused
// before the platform sees a byte of it.

enum class ImagingFormat { Png, Gif, Tiff };

// What such a picture may cost, as for a JPEG file: no photograph comes near.
struct ImagingLimits {
    // Pixels of the picture (of a GIF, of its screen and of its first frame).
    std::uint64_t maxPixels = 16384ull * 16384;
    // The picture's pixels at its own depth, as the platform keeps them; of a
    // GIF, one byte for each pixel of every frame together.
    std::uint64_t maxMemory = 256ull * 1024 * 1024;
};

enum class HeaderVerdict {
    Fits,       // within the limits; the platform decides whether the rest is sound
    TooLarge,   // the header claims more than the limits allow
    NotValid,   // no header of the format at the start of the bytes
};

struct ImagingHeader {
    HeaderVerdict verdict = HeaderVerdict::NotValid;
    std::uint32_t width = 0;    // of the picture (a GIF's first frame, a TIFF's first page)
    std::uint32_t height = 0;
};

// Reads the header of a picture held whole in memory: the PNG's IHDR chunk,
// the GIF's screen and the descriptors of all its frames (the blocks between
// them are skipped, not decoded), the TIFF's first directory (classic or
// BigTIFF). Never reads outside [data, data + size).
ImagingHeader ReadImagingHeader(ImagingFormat format, const std::uint8_t* data, std::size_t size,
                                const ImagingLimits& limits = ImagingLimits());
