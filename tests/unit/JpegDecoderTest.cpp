#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>

#include <jpeglib.h>
#include <jerror.h>

#include "JpegSamples.h"
#include "canvas/NearestStretch.h"
#include "decode/jpeg/JpegDecoder.h"

namespace {

int Decode(const std::vector<std::uint8_t>& jpeg, Image& out, const JpegLimits& limits = JpegLimits())
{
    WholeImage sink(1 << 24);
    MemoryStream stream(jpeg.data(), jpeg.size());
    const int code = DecodeJpeg(stream, sink, limits);
    out = sink.image;
    return code;
}

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Four flat quadrants: red, green, blue, white.
void Quadrants(int x, int y, std::uint8_t* rgb)
{
    static const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const auto* c = colours[(y >= 32) * 2 + (x >= 32)];
    rgb[0] = c[0];
    rgb[1] = c[1];
    rgb[2] = c[2];
}

}  // namespace

TEST(JpegDecoder, ColourFileDecodesToItsColours)
{
    for (bool progressive : {false, true}) {
        Image img;
        ASSERT_EQ(Decode(MakeJpeg(64, 64, false, 95, Quadrants, progressive), img), 0);
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 64);
        const struct {
            int x, y, r, g, b;
        } probes[] = {{8, 8, 255, 0, 0}, {50, 8, 0, 255, 0}, {8, 50, 0, 0, 255}, {50, 50, 255, 255, 255}};
        for (auto p : probes) {
            const std::uint32_t px = img.At(p.x, p.y);
            EXPECT_NEAR(Channel(px, 16), p.r, 8) << p.x << "," << p.y;
            EXPECT_NEAR(Channel(px, 8), p.g, 8) << p.x << "," << p.y;
            EXPECT_NEAR(Channel(px, 0), p.b, 8) << p.x << "," << p.y;
            EXPECT_EQ(px >> 24, 0u);
        }
    }
}

TEST(JpegDecoder, GreyscaleIsQuantisedTo236Levels)
{
    // A smooth ramp through all 256 values, wide enough to show every one.
    const auto ramp = [](int x, int, std::uint8_t* v) { v[0] = static_cast<std::uint8_t>(x / 4); };
    Image img;
    ASSERT_EQ(Decode(MakeJpeg(1024, 16, true, 100, ramp), img), 0);
    std::set<int> levels;
    for (std::uint32_t p : img.pixels) {
        ASSERT_EQ(Channel(p, 16), Channel(p, 0));
        ASSERT_EQ(Channel(p, 8), Channel(p, 0));
        levels.insert(Channel(p, 0));
    }
    EXPECT_LE(levels.size(), 236u);
    EXPECT_GT(levels.size(), 200u);
}

TEST(JpegDecoder, TruncatedFileDecodesAsFarAsItGoes)
{
    const auto jpeg = MakeJpeg(64, 64, false, 95, Quadrants);
    // Cut in the middle of the scan data, after the start-of-scan marker.
    std::size_t scan = 0;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 1, jpeg.size());
    const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + scan + (jpeg.size() - scan) / 2);
    Image whole, part;
    ASSERT_EQ(Decode(jpeg, whole), 0);
    ASSERT_EQ(Decode(cut, part), 0);
    ASSERT_EQ(part.height, 64);
    EXPECT_EQ(part.At(8, 4), whole.At(8, 4));         // decoded top
    EXPECT_NE(part.At(50, 60), whole.At(50, 60));     // missing bottom
}

TEST(JpegDecoder, ErrorsCarryLibjpegsMessageNumber)
{
    Image img;
    EXPECT_EQ(Decode({'B', 'M', 0, 0, 0, 0}, img), JERR_NO_SOI);
    EXPECT_EQ(Decode({}, img), JERR_NO_SOI);   // an empty file is cut before its first marker
    // A frame header with height 0 is refused by libjpeg.
    auto jpeg = MakeJpeg(16, 16, false, 90, Quadrants);
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0;
            jpeg[i + 6] = 0;
            break;
        }
    EXPECT_EQ(Decode(jpeg, img), JERR_EMPTY_IMAGE);
    // Sizes beyond the limits are refused before anything is allocated.
    JpegLimits small;
    small.maxPixels = 100;
    EXPECT_EQ(Decode(MakeJpeg(16, 16, false, 90, Quadrants), img, small), kJpegTooLarge);
}

namespace {

int DecodeToCanvas(const std::vector<std::uint8_t>& jpeg)
{
    Image canvas(800, 600, kWhite);
    NearestStretch stretch(canvas);
    MemoryStream stream(jpeg.data(), jpeg.size());
    return DecodeJpeg(stream, stretch);
}

}  // namespace

// A few hundred bytes may claim what no photograph needs; photographs of
// the largest usual sizes still decode.
TEST(JpegDecoder, LimitsRefuseWhatNoPhotographNeeds)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> jpeg;
        int code;
    } cases[] = {
        {"baseline 6000x4000", JpegClaiming(6000, 4000, false), 0},
        {"progressive 6000x4000", JpegClaiming(6000, 4000, true), 0},
        {"progressive 6000x4000, full chroma (144 MB)", JpegClaiming(6000, 4000, true, 0, true), 0},
        {"progressive 15000x15000 (675 MB)", JpegClaiming(15000, 15000, true), kJpegTooLarge},
        {"progressive 9000x9000, full chroma (311 MB)", JpegClaiming(9000, 9000, true, 0, true), kJpegTooLarge},
        {"baseline 20000x20000 (400 million pixels)", JpegClaiming(20000, 20000, false), kJpegTooLarge},
        {"baseline 65535 wide, beyond libjpeg", JpegClaiming(65535, 16, false), kJpegTooLarge},
        {"20000 empty scans", JpegClaiming(2000, 2000, true, 20000), kJpegTooManyScans},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeToCanvas(c.jpeg), c.code) << c.what;
}

TEST(JpegDecoder, ScanLimitCountsEveryScan)
{
    const int own = CountScans(JpegClaiming(64, 64, true));
    ASSERT_GT(own, 1);
    const int limit = JpegLimits().maxScans;
    EXPECT_EQ(DecodeToCanvas(JpegClaiming(64, 64, true, limit - own)), 0);
    EXPECT_EQ(DecodeToCanvas(JpegClaiming(64, 64, true, limit + 1 - own)), kJpegTooManyScans);
}

TEST(JpegDecoder, OnlyWantedRowsAreConverted)
{
    const auto jpeg = MakeJpeg(1600, 1200, false, 90, [](int x, int y, std::uint8_t* rgb) {
        rgb[0] = static_cast<std::uint8_t>(x);
        rgb[1] = static_cast<std::uint8_t>(y);
        rgb[2] = 0;
    });
    Image canvas(800, 600, kWhite);
    NearestStretch stretch(canvas);
    MemoryStream stream(jpeg.data(), jpeg.size());
    ASSERT_EQ(DecodeJpeg(stream, stretch), 0);
    Image whole;
    ASSERT_EQ(Decode(jpeg, whole), 0);
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 800; x += 41)
            ASSERT_EQ(canvas.At(x, y), whole.At(2 * x, 2 * y)) << x << "," << y;
}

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
