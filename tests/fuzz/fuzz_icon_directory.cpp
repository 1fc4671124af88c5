// Any bytes through the icon directory reader: the image it picks lies
// inside them and has a size.
// fuzz: -max_len=8192
#include <cstddef>
#include <cstdint>

#include "conversion/IconDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IconImage image;
    if (FindFirstIconImage(data, size, image) &&
        (image.offset > size || image.size > size - image.offset || image.width <= 0 || image.height <= 0))
        __builtin_trap();
    return 0;
}
