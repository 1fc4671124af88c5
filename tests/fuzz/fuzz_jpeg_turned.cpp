// Any bytes through the JPEG decoder with the Exif orientation read, into the
// canvas by every kind of stretch: the first byte picks smoothing and kept
// proportions, the rest is the file.
// fuzz: -max_len=65536
#include <cstddef>
#include <cstdint>

#include "canvas/CanvasStretch.h"
#include "decode/jpeg/JpegDecoder.h"
#include "game/TileTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static Image canvas(kCanvasWidth, kCanvasHeight, kWhite);
    StretchOptions options;
    options.smooth = data[0] & 1;
    options.framing = static_cast<FramingKind>((data[0] >> 1) % 3);
    options.cropX = (data[0] & 8) ? kCropMax : kCropMin;
    CanvasStretch stretch(canvas, options);
    MemoryStream stream(data + 1, size - 1);
    JpegLimits limits;
    // As for the plain JPEG target: a header may claim any size.
    limits.maxPixels = 4'000'000;
    limits.maxMemory = 64L * 1024 * 1024;
    DecodeJpeg(stream, stretch, limits, ExifTurn::Apply);
    return 0;
}
