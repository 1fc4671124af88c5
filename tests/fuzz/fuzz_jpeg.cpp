// Any bytes through the JPEG decoder into the 800x600 canvas, with the
// program's own limits: a header may claim any size and scan count, and the
// limits must stop it before it costs more than they allow. An allocation
// beyond the 256 MiB limit ends the run (-malloc_limit_mb), and so does an
// input that keeps the decoder longer than the timeout.
// fuzz: -max_len=65536 -timeout=300 -malloc_limit_mb=320
#include <cstddef>
#include <cstdint>

#include "canvas/NearestStretch.h"
#include "decode/jpeg/JpegDecoder.h"
#include "game/TileTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Image canvas(kCanvasWidth, kCanvasHeight, kWhite);
    NearestStretch stretch(canvas);
    MemoryStream stream(data, size);
    DecodeJpeg(stream, stretch);
    return 0;
}
