// Any bytes through the bitmap decoder: stretched onto the canvas, and whole
// as the tile encoder reads its hand-over file.
// fuzz: -max_len=16384
#include <cstddef>
#include <cstdint>

#include "canvas/NearestStretch.h"
#include "decode/BmpCodec.h"
#include "tiles/TgaEncoder.h"
#include "game/TileTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Image canvas(kCanvasWidth, kCanvasHeight, kWhite);
    NearestStretch stretch(canvas);
    DecodeBmp(data, size, stretch);
    WholeImage whole(1 << 18);
    if (DecodeBmp(data, size, whole) && size > 0)
        EncodeTgaTile(whole.image.pixels.data(), whole.image.width, whole.image.height, data[0] & 1, data[0] % 7,
                      data[size - 1], static_cast<std::uint8_t>(data[0] >> 4));
    return 0;
}
