/*
 * Checks the images an icon file lists and lays out a group directory for a chosen few.
 * ReadIconDirectory tests each entry's byte range against the file and takes the real size from
 * the image's own header, so one bad entry leaves the others usable. IconGroupDirectory copies
 * entries by index and relies on those checks, so its indices must belong to the same file's list.
 */
#include "decode/IconDirectory.h"

#include <cstring>

#include "game/TileTable.h"
#include "core/ByteOrder.h"
#include "core/LittleEndian.h"

namespace {

using le::U16;
using le::U32;

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;

// The size an image's own header gives: a PNG's IHDR chunk, or a bitmap
// header (BITMAPCOREHEADER or BITMAPINFOHEADER and its successors) whose
// height covers the colour bits and the mask. False when neither is there.
bool ReadOwnSize(const std::uint8_t* image, std::size_t size, std::uint32_t& width, std::uint32_t& height)
{
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(image, kPng, 8) == 0) {
        // Signature 8, chunk length and name 8, IHDR data 13: with 29 bytes present, the reads at
        // 16 and 20 stay inside.
        if (size < 8 + 8 + 13 || be::U32(image + 8) != 13 || std::memcmp(image + 12, "IHDR", 4) != 0)
            return false;
        width = be::U32(image + 16);
        height = be::U32(image + 20);
        return true;
    }
    if (size < 12)
        return false;
    const std::uint32_t headerSize = U32(image);
    std::int32_t w = 0, h = 0;
    if (headerSize == 12) {
        w = static_cast<std::int32_t>(U16(image + 4));
        h = static_cast<std::int32_t>(U16(image + 6));
    } else if (headerSize >= 40 && headerSize <= size) {
        w = static_cast<std::int32_t>(U32(image + 4));
        h = static_cast<std::int32_t>(U32(image + 8));
    } else {
        return false;
    }
    // A stored height of 64 means 32 rows of picture, the rest being mask; below 2 the half would
    // be 0, and negative heights end here too.
    if (w <= 0 || h < 2)
        return false;
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h / 2);
    return true;
}

}  // namespace

bool ReadIconDirectory(const std::uint8_t* data, std::size_t size, std::vector<IconImage>& images)
{
    images.clear();
    if (!data || size < kHeaderSize || U16(data) != 0 || U16(data + 2) != 1)
        return false;
    const std::size_t count = U16(data + 4);
    // Whole entries that fit are counted by division: 47 bytes after the header hold 2, so a count
    // of 3 is refused.
    if (count == 0 || (size - kHeaderSize) / kFileEntrySize < count)
        return false;
    images.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + kHeaderSize + i * kFileEntrySize;
        IconImage& image = images[i];
        image.width = entry[0] ? entry[0] : 256;
        image.height = entry[1] ? entry[1] : 256;
        image.size = U32(entry + 8);
        image.offset = U32(entry + 12);
        std::uint32_t w = 0, h = 0;
        // The offset is tested before the subtraction, which would otherwise wrap. An entry that
        // fails keeps the default state, Damaged.
        if (image.size == 0 || image.offset > size || image.size > size - image.offset ||
            !ReadOwnSize(data + image.offset, image.size, w, h) || w == 0 || h == 0)
            continue;
        // Compared while unsigned, since a PNG side can exceed what an int holds.
        if (w > static_cast<std::uint32_t>(kCanvasWidth) || h > static_cast<std::uint32_t>(kCanvasHeight)) {
            image.state = IconImageState::TooLarge;
            continue;
        }
        image.ownWidth = static_cast<int>(w);
        image.ownHeight = static_cast<int>(h);
        image.state = IconImageState::Usable;
    }
    return true;
}

std::vector<std::uint8_t> IconGroupDirectory(const std::uint8_t* data, const std::vector<std::size_t>& chosen)
{
    std::vector<std::uint8_t> group(kHeaderSize + chosen.size() * kGroupEntrySize, 0);
    group[2] = 1;
    group[4] = static_cast<std::uint8_t>(chosen.size());
    group[5] = static_cast<std::uint8_t>(chosen.size() >> 8);
    std::uint8_t* out = group.data() + kHeaderSize;
    for (std::size_t index : chosen) {
        // Width, height, colours, reserved, planes, bit count, bytes: as in the file.
        std::memcpy(out, data + kHeaderSize + index * kFileEntrySize, 12);
        // The id replaces the 4-byte offset, low byte first: index 299 becomes 300, stored as 2C
        // 01.
        out[12] = static_cast<std::uint8_t>(index + 1);
        out[13] = static_cast<std::uint8_t>((index + 1) >> 8);
        out += kGroupEntrySize;
    }
    return group;
}
