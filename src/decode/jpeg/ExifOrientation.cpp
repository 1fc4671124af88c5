/*
 * Walks from the Exif header to the TIFF byte order, then to the first IFD and its entries,
 * answering 1 as soon as a check fails.
 */
#include "decode/jpeg/ExifOrientation.h"

#include <cstring>

#include "core/ByteOrder.h"

namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

}  // namespace

int ReadExifOrientation(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes more are the TIFF header, so the mark, the 42 and the IFD offset can be read,
    // and length - 2 below cannot wrap.
    if (!data || size < sizeof kExifHeader + 8 || std::memcmp(data, kExifHeader, sizeof kExifHeader) != 0)
        return 1;
    // Offsets in the TIFF structure count from its byte-order mark.
    const std::uint8_t* tiff = data + sizeof kExifHeader;
    const std::size_t length = size - sizeof kExifHeader;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    const OrderedBytes read(tiff, length, bigEndian);
    if (read.U16(2) != 42)
        return 1;
    const std::uint32_t ifd = read.U32(4);
    if (ifd < 8 || ifd > length - 2)
        return 1;
    const std::uint32_t count = read.U16(ifd);
    // Dividing the space left avoids an overflowing product: with length 26 and ifd 8, 16 / 12
    // allows one entry.
    if (count > (length - ifd - 2) / kEntrySize)
        return 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * kEntrySize;
        if (read.U16(entry) != kOrientationTag)
            continue;
        if (read.U16(entry + 2) != kTypeShort || read.U32(entry + 4) != 1)
            return 1;
        // A single SHORT sits in the first two bytes of the four-byte value field in either byte
        // order, so it is read as 16 bits.
        const std::uint32_t value = read.U16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}
