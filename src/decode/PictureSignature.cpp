#include "decode/PictureSignature.h"

#include <cstring>

#include "core/LittleEndian.h"

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* signature, std::size_t length,
                std::size_t at = 0)
{
    return size >= at + length && std::memcmp(data + at, signature, length) == 0;
}

// Every size a bitmap's info header comes in: the core header of OS/2 1.x,
// BITMAPINFOHEADER, its versions with masks (V2, V3), the OS/2 2.x header,
// BITMAPV4HEADER and BITMAPV5HEADER.
bool IsBitmapHeaderSize(std::uint32_t size)
{
    for (std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known)
            return true;
    return false;
}

}  // namespace

bool IsJpegSignature(const std::uint8_t* data, std::size_t size) { return StartsWith(data, size, "\xFF\xD8\xFF", 3); }

bool IsPngSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8);
}

bool IsGifSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6);
}

bool IsTiffSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
           StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4);
}

bool IsWebpSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "RIFF", 4) && StartsWith(data, size, "WEBP", 4, 8);
}

bool IsBitmapSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "BM", 2) && size >= 18 && IsBitmapHeaderSize(le::U32(data + 14));
}

// EMR_HEADER, then ENHMETA_SIGNATURE in its dSignature field.
bool IsEnhancedMetafileSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= 44 && le::U32(data) == 1 && StartsWith(data, size, " EMF", 4, 40);
}

bool IsPlaceableMetafileSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "\xD7\xCD\xC6\x9A", 4);
}

// Reserved 0, type 1 (an icon, not a cursor), the number of images.
bool IsIconSignature(const std::uint8_t* data, std::size_t size)
{
    return StartsWith(data, size, "\0\0\1\0", 4) && size >= 6 && le::U16(data + 4) > 0;
}

PictureKind KindOfContent(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return PictureKind::Unknown;
    for (const PictureKindRow& row : kPictureKinds)
        if (row.signature && row.signature(data, size))
            return row.kind;
    return PictureKind::Unknown;
}
