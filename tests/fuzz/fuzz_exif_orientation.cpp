// Any bytes as the payload of an APP1 segment: the orientation read from
// them is one of the eight, and nothing is read outside them.
// fuzz: -max_len=1024
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "decode/jpeg/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const int tag = ReadExifOrientation(bytes.data(), bytes.size());
    if (tag < 1 || tag > 8)
        __builtin_trap();
    // The same structure behind the Exif header, as most inputs will lack it.
    std::vector<std::uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), data, data + size);
    const int framed = ReadExifOrientation(segment.data(), segment.size());
    if (framed < 1 || framed > 8)
        __builtin_trap();
    return 0;
}
