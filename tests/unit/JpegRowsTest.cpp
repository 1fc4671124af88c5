#include <gtest/gtest.h>

#include <jpeglib.h>

#include <stdexcept>

#include "JpegSamples.h"
#include "conversion/JpegDecoder.h"

namespace {

// libjpeg's own RGB output with the decoder's settings, packed as the canvas packs pixels.
std::vector<std::uint32_t> LibjpegRgb(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::uint32_t> pixels;
    LibjpegRgbRows(jpeg.data(), jpeg.size(), [&](const std::uint8_t* row, int width) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(PackRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    });
    return pixels;
}

}  // namespace

TEST(JpegDecoder, ColourRowsAreLibjpegsRgbExactly)
{
    const auto texture = [](int x, int y, std::uint8_t* rgb) {
        rgb[0] = static_cast<std::uint8_t>(x * 7 ^ y);
        rgb[1] = static_cast<std::uint8_t>((x * y) >> 3);
        rgb[2] = static_cast<std::uint8_t>(y * 5 + x);
    };
    for (bool progressive : {false, true}) {
        const auto jpeg = MakeJpeg(333, 217, false, 85, texture, progressive);
        WholeImage sink(1 << 20);
        MemoryStream stream(jpeg.data(), jpeg.size());
        ASSERT_EQ(DecodeJpeg(stream, sink), 0);
        EXPECT_EQ(sink.image.pixels, LibjpegRgb(jpeg)) << (progressive ? "progressive" : "baseline");
    }
}

namespace {

// Throws at the first call of one kind, and counts every call after it.
class ThrowingSink final : public RowSink {
public:
    enum class Call { Begin, Wants, PutRow };
    explicit ThrowingSink(Call call) : call_(call) {}
    bool Begin(int width, int height) override
    {
        Note(Call::Begin);
        return rows.Begin(width, height);
    }
    bool Wants(int y) const override
    {
        Note(Call::Wants);
        return rows.Wants(y);
    }
    void PutRow(int y, const std::uint32_t* row) override
    {
        Note(Call::PutRow);
        rows.PutRow(y, row);
    }
    void Finish() override { ++callsAfterThrow; }

    WholeImage rows{1 << 20};
    mutable int callsAfterThrow = 0;

private:
    void Note(Call call) const
    {
        if (thrown_) {
            ++callsAfterThrow;
        } else if (call == call_) {
            thrown_ = true;
            throw std::runtime_error("sink");
        }
    }

    Call call_;
    mutable bool thrown_ = false;
};

}  // namespace

// The sink's calls are made inside libjpeg's jump frame: a throwing sink ends
// the decoding there, and its own exception reaches the caller.
TEST(JpegDecoder, ASinkThatThrowsEndsTheDecodingWithItsOwnException)
{
    const auto jpeg = MakeJpeg(40, 24, false, 85, [](int x, int y, std::uint8_t* rgb) {
        rgb[0] = rgb[1] = rgb[2] = static_cast<std::uint8_t>(x * 5 + y);
    });
    using Call = ThrowingSink::Call;
    for (Call call : {Call::Begin, Call::Wants, Call::PutRow}) {
        ThrowingSink sink(call);
        MemoryStream stream(jpeg.data(), jpeg.size());
        EXPECT_THROW(DecodeJpeg(stream, sink), std::runtime_error) << static_cast<int>(call);
        EXPECT_EQ(sink.callsAfterThrow, 0) << static_cast<int>(call);
    }
}
