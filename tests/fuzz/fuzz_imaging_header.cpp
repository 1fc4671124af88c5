// Any bytes through the header reader of each platform-decoded format: it
// stays inside them, and a picture it lets through is within the limits. A
// PNG's inflated metadata is held to the limit: a PNG that passes under a
// small one passes under the larger one too.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "decode/ImagingHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ImagingLimits limits;
    for (ImagingFormat format : {ImagingFormat::Png, ImagingFormat::Gif, ImagingFormat::Tiff}) {
        const ImagingHeader header = ReadImagingHeader(format, data, size, limits);
        if (header.verdict == HeaderVerdict::Fits &&
            std::uint64_t{header.width} * header.height > limits.maxPixels)
            __builtin_trap();
    }
    ImagingLimits small;
    small.maxMetadata = 256;
    if (ReadImagingHeader(ImagingFormat::Png, data, size, small).verdict == HeaderVerdict::Fits &&
        ReadImagingHeader(ImagingFormat::Png, data, size, limits).verdict != HeaderVerdict::Fits)
        __builtin_trap();
    return 0;
}
