#pragma once
#include <cstddef>
#include <cstdint>

// Fields stored most significant byte first (PNG), and fields of either
// order as TIFF structures keep them (a TIFF picture, or the EXIF block of a
// JPEG file), whose byte-order mark says which. Little-endian fields alone:
// core/LittleEndian.h.
namespace be {

inline std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
inline std::uint32_t U32(const std::uint8_t* p) { return U16(p) << 16 | U16(p + 2); }

}  // namespace be

class OrderedBytes {
public:
    OrderedBytes(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), big_(bigEndian) {}
    // Whether `count` bytes from `at` lie inside the data.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= size_ && count <= size_ - at; }
    // A field of 1 to 8 bytes at `at`, which the caller has checked with Has.
    std::uint64_t Get(std::uint64_t at, int bytes) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint64_t b = data_[at + static_cast<std::uint64_t>(i)];
            v |= big_ ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
        }
        return v;
    }
    std::uint32_t U16(std::uint64_t at) const { return static_cast<std::uint32_t>(Get(at, 2)); }
    std::uint32_t U32(std::uint64_t at) const { return static_cast<std::uint32_t>(Get(at, 4)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool big_;
};
