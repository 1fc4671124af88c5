// Scan data are the picture's bytes: any bytes. Unstuffed in parts on
// several threads (parts as small as the first byte says), they must come
// out as from one pass from the front, the bytes from the marker on as they
// were.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "../unit/OnePassUnstuff.h"
#include "decode/jpeg/JpegEntropy.h"
#include "threads/WorkerPool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WorkerPool pool(3);
    if (size < 1)
        return 0;
    const std::size_t minPart = 1 + data[0] % 32;
    const std::vector<std::uint8_t> input(data + 1, data + size);

    const OnePass expected = UnstuffInOnePass(input);

    std::vector<std::uint8_t> bytes = input;
    const Unstuffed got = UnstuffScanData(bytes.data(), bytes.size(), pool, minPart);
    const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<long>(i); };
    if (got.marker != expected.marker || got.length != expected.bytes.size() ||
        !std::equal(bytes.begin(), at(bytes, got.length), expected.bytes.begin()) ||
        !std::equal(at(bytes, got.marker), bytes.end(), at(input, got.marker)))
        std::abort();
    return 0;
}
