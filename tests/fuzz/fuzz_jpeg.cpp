// Any bytes through the JPEG decoder into the 800x600 canvas.
// fuzz: -max_len=65536
#include <cstddef>
#include <cstdint>

#include "conversion/JpegDecoder.h"
#include "conversion/TileTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Image canvas(kCanvasWidth, kCanvasHeight, kWhite);
    NearestStretch stretch(canvas);
    MemoryStream stream(data, size);
    JpegLimits limits;
    // Keeps a run short: a header may claim any size and the data behind it
    // decodes as grey when it runs out.
    limits.maxPixels = 4'000'000;
    limits.maxMemory = 64L * 1024 * 1024;
    DecodeJpeg(stream, stretch, limits);
    return 0;
}
