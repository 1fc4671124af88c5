#include "conversion/IconDirectory.h"

namespace {
std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8u; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
}  // namespace

bool FindFirstIconImage(const std::uint8_t* data, std::size_t size, IconImage& image)
{
    if (!data || size < 6 + 16 || U16(data) != 0 || U16(data + 2) != 1 || U16(data + 4) == 0)
        return false;
    const std::uint8_t* entry = data + 6;
    image.width = entry[0] ? entry[0] : 256;
    image.height = entry[1] ? entry[1] : 256;
    image.size = U32(entry + 8);
    image.offset = U32(entry + 12);
    return image.size > 0 && image.offset <= size && image.size <= size - image.offset;
}
