#pragma once
// Scan data unstuffed in one pass from the front, as the decoder did before
// it did it in parts: what the parts must come out as.
#include <cstddef>
#include <cstdint>
#include <vector>

struct OnePass {
    std::vector<std::uint8_t> bytes;   // unstuffed, up to the marker
    std::size_t marker;                // where it begins, or the data's size
};

inline OnePass UnstuffInOnePass(const std::vector<std::uint8_t>& data)
{
    OnePass out{{}, data.size()};
    for (std::size_t r = 0; r < data.size();) {
        if (data[r] != 0xFF) {
            out.bytes.push_back(data[r++]);
            continue;
        }
        if (r + 1 == data.size() || data[r + 1] != 0) {
            out.marker = r;
            break;
        }
        out.bytes.push_back(0xFF);
        r += 2;
    }
    return out;
}
