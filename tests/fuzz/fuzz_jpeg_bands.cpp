// Any bytes through the JPEG decoder twice, on one thread and in bands on
// several, the first byte choosing the band height and whether the sink
// takes the picture reduced: both must hand the sink the same calls and
// rows, and return the same, or the run ends.
// fuzz: -max_len=4194304
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decode/jpeg/JpegDecoder.h"

namespace {

// Every call the sink gets, folded into one number.
struct Fold final : RowSink {
    bool reduced;
    int width = 0;
    std::uint64_t hash = 1469598103934665603ull;
    void Add(std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; }
    explicit Fold(bool reduced) : reduced(reduced) {}
    bool Begin(int w, int h) override
    {
        width = w;
        Add(static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint32_t>(h));
        return true;
    }
    bool TakesReduced(int& w, int& h) const override
    {
        w = reduced ? 40 : 0;
        h = reduced ? 30 : 0;
        return reduced;
    }
    bool Wants(int y) const override { return y % 3 != 1; }
    void PutRow(int y, const std::uint32_t* row) override
    {
        Add(static_cast<std::uint64_t>(y));
        for (int x = 0; x < width; ++x)
            Add(row[x]);
    }
    void Finish() override { Add(0xF1); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    JpegLimits limits;
    limits.maxPixels = 1'000'000;
    limits.maxMemory = 64L * 1024 * 1024;
    const bool reduced = data[0] & 1;
    const int bandRows = (data[0] >> 1) % 4;
    Fold one(reduced), many(reduced);
    MemoryStream first(data + 1, size - 1), second(data + 1, size - 1);
    const int a = DecodeJpeg(first, one, limits, ExifTurn::Ignore, JpegThreads{1});
    const int b = DecodeJpeg(second, many, limits, ExifTurn::Ignore, JpegThreads{3, 0, bandRows, true});
    if (a != b || one.hash != many.hash)
        std::abort();
    return 0;
}
