// Any bytes through the icon directory reader: every image it keeps lies
// inside them, a usable one fits the canvas, and the group directory made of
// all images holds one entry for each.
// fuzz: -max_len=8192
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/IconDirectory.h"
#include "game/TileTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<IconImage> images;
    if (!ReadIconDirectory(data, size, images))
        return 0;
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        if (image.width <= 0 || image.width > 256 || image.height <= 0 || image.height > 256)
            __builtin_trap();
        if (image.state != IconImageState::Damaged && (image.offset > size || image.size > size - image.offset))
            __builtin_trap();
        if (image.state == IconImageState::Usable &&
            (image.ownWidth <= 0 || image.ownWidth > kCanvasWidth || image.ownHeight <= 0 ||
             image.ownHeight > kCanvasHeight))
            __builtin_trap();
        all.push_back(i);
    }
    const std::vector<std::uint8_t> group = IconGroupDirectory(data, all);
    if (group.size() != 6 + 14 * images.size() || group[4] != data[4] || group[5] != data[5])
        __builtin_trap();
    return 0;
}
