#pragma once
// Builds the payload of an APP1 Exif segment by hand, for tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;   // a SHORT sits in the first two bytes of the field
};

class ExifSegment {
public:
    explicit ExifSegment(bool bigEndian) : bigEndian_(bigEndian)
    {
        bytes = {'E', 'x', 'i', 'f', 0, 0};
        if (bigEndian) {
            bytes.push_back('M');
            bytes.push_back('M');
        } else {
            bytes.push_back('I');
            bytes.push_back('I');
        }
        Put16(42);
        Put32(8);   // IFD0 right after the header
    }

    // IFD0 with these entries and the offset of the next IFD.
    ExifSegment& Ifd(std::initializer_list<IfdEntry> entries, std::uint32_t next = 0)
    {
        Put16(static_cast<std::uint32_t>(entries.size()));
        for (const IfdEntry& e : entries) {
            Put16(e.tag);
            Put16(e.type);
            Put32(e.count);
            if (e.type == 3 && e.count == 1) {
                Put16(e.value);
                Put16(0);
            } else {
                Put32(e.value);
            }
        }
        Put32(next);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

    // The byte at TIFF offset `at` (offsets count from the byte-order mark).
    std::uint8_t& Tiff(std::size_t at) { return bytes[6 + at]; }
    void PutTiff32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            Tiff(at + i) = static_cast<std::uint8_t>(bigEndian_ ? v >> (24 - 8 * i) : v >> (8 * i));
    }

private:
    void Put16(std::uint32_t v)
    {
        if (bigEndian_) {
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
            bytes.push_back(static_cast<std::uint8_t>(v));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    void Put32(std::uint32_t v)
    {
        if (bigEndian_) {
            Put16(v >> 16);
            Put16(v & 0xFFFF);
        } else {
            Put16(v & 0xFFFF);
            Put16(v >> 16);
        }
    }

    bool bigEndian_;
};

constexpr std::uint16_t kShort = 3, kLong = 4, kAscii = 2;
constexpr std::uint16_t kOrientationTag = 0x0112;

// A segment of the given byte order whose IFD0 holds the orientation tag
// among a few others.
inline std::vector<std::uint8_t> OrientedSegment(int tag, bool bigEndian = false)
{
    return ExifSegment(bigEndian)
        .Ifd({{0x010F, kAscii, 4, 0x00616263}, {kOrientationTag, kShort, 1, static_cast<std::uint32_t>(tag)},
              {0x011A, 5, 1, 200}})
        .bytes;
}
