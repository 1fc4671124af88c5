// Scan data are the picture's bytes: any bytes. Unstuffed in parts on
// several threads (parts as small as the first byte says), they must come
// out as from one pass from the front, the bytes from the marker on as they
// were.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "conversion/JpegEntropy.h"
#include "conversion/WorkerPool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WorkerPool pool(3);
    if (size < 1)
        return 0;
    const std::size_t minPart = 1 + data[0] % 32;
    const std::vector<std::uint8_t> input(data + 1, data + size);

    std::vector<std::uint8_t> expected = input;
    std::size_t length = 0, r = 0, marker = input.size();
    while (r < input.size()) {
        if (input[r] != 0xFF) {
            expected[length++] = input[r++];
            continue;
        }
        if (r + 1 == input.size() || input[r + 1] != 0) {
            marker = r;
            break;
        }
        expected[length++] = 0xFF;
        r += 2;
    }

    std::vector<std::uint8_t> bytes = input;
    const Unstuffed got = UnstuffScanData(bytes.data(), bytes.size(), pool, minPart);
    const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<long>(i); };
    if (got.marker != marker || got.length != length ||
        !std::equal(bytes.begin(), at(bytes, length), expected.begin()) ||
        !std::equal(at(bytes, marker), bytes.end(), at(input, marker)))
        std::abort();
    return 0;
}
