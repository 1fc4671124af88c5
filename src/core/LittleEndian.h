#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields of the file formats the program reads and writes
// (BMP, ICO, EMF/WMF, PE resources). Reads widen to 32 bits, so shifting a
// 16-bit field into the high half never overflows.
namespace le {

inline std::uint32_t U16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
inline std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

inline void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { Put16(b.data() + at, v); }
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { Put32(b.data() + at, v); }

inline void Append16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Append32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Append16(b, v & 0xFFFF);
    Append16(b, v >> 16);
}

}  // namespace le
