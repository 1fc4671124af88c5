// A tile in the game folder is anyone's file: any bytes. Reading never
// fails, and a tile read has the size its header declares.
#include <cstdlib>

#include "decode/TgaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<Image> image = DecodeGameTga(data, size);
    if (image && (image->width != (data[12] | (data[13] << 8)) || image->height != (data[14] | (data[15] << 8)) ||
                  image->pixels.size() != static_cast<std::size_t>(image->width) * image->height))
        std::abort();
    return 0;
}
