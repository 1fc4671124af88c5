/*
 * Hops between 0xFF bytes to check that restart markers come in turn and in the expected number
 * before the end-of-image marker, noting the offset where each step-th interval begins.
 */
#include "decode/jpeg/JpegRestarts.h"

#include <cstring>

namespace {

constexpr std::uint8_t kRst0 = 0xD0, kEoi = 0xD9;

}  // namespace

bool IndexRestarts(const std::uint8_t* data, std::size_t size, std::uint64_t intervals, std::uint64_t step,
                   RestartIndex& index)
{
    index.starts.clear();
    if (intervals == 0 || step == 0)
        return false;
    index.starts.push_back(0);
    std::uint64_t markers = 0;   // restart markers met so far
    std::size_t at = 0;
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size - at);
        if (!found)
            return false;
        const std::size_t ff = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data);
        if (ff + 1 >= size)
            return false;
        const std::uint8_t code = data[ff + 1];
        at = ff + 2;
        if (code == 0x00)
            continue;
        if (code == kEoi) {
            if (markers + 1 != intervals)
                return false;
            index.end = ff;
            return true;
        }
        // The ninth marker must be kRst0 again, and ten intervals allow only nine markers.
        if (code != kRst0 + markers % 8 || markers + 1 >= intervals)
            return false;
        ++markers;
        // With 10 intervals and a step of 4, intervals 0, 4 and 8 are kept.
        if (markers % step == 0)
            index.starts.push_back(at);
    }
    // On failure index.starts may be left partly filled.
    return false;
}
