#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "decode/BmpCodec.h"
#include "canvas/CanvasStretch.h"
#include "decode/WebpDecoder.h"
#include "PamSamples.h"

namespace {

std::vector<std::uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(VELMORA_FIXTURES) + "/webp/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What dwebp wrote for a fixture (a PAM file, RGBA), laid over white.
Image ReferenceOverWhite(const std::string& name)
{
    Image image = OverWhiteFromPam(Fixture(name));
    EXPECT_FALSE(image.pixels.empty()) << name;
    return image;
}

// Remembers whether the decoder started it at all.
class Watched final : public RowSink {
public:
    bool Begin(int, int) override { return begun = true; }
    bool Wants(int) const override { return true; }
    void PutRow(int, const std::uint32_t*) override { ++rows; }
    bool begun = false;
    int rows = 0;
};

}  // namespace

// Lossy, lossy with alpha (the alpha plane compressed on its own) and
// lossless with alpha, against the pixels libwebp's own dwebp writes.
TEST(WebpDecoder, PicturesDecodeAsDwebpDecodesThemOverWhite)
{
    for (const char* name : {"lossy", "lossy-alpha", "lossless-alpha"}) {
        WholeImage sink(1 << 20);
        const std::vector<std::uint8_t> webp = Fixture(std::string(name) + ".webp");
        ASSERT_EQ(DecodeWebp(webp.data(), webp.size(), sink), WebpResult::Ok) << name;
        const Image want = ReferenceOverWhite(std::string(name) + ".pam");
        ASSERT_EQ(sink.image.width, 61) << name;
        ASSERT_EQ(sink.image.height, 43) << name;
        EXPECT_EQ(sink.image.pixels, want.pixels) << name;
    }
    // The left band of the alpha fixtures is fully transparent, the right one opaque.
    WholeImage sink(1 << 20);
    const std::vector<std::uint8_t> webp = Fixture("lossless-alpha.webp");
    ASSERT_EQ(DecodeWebp(webp.data(), webp.size(), sink), WebpResult::Ok);
    EXPECT_EQ(sink.image.At(3, 20), kWhite);
    EXPECT_EQ(sink.image.At(55, 20), PackRgb((55 * 37 + 20 * 11) % 256, (20 * 53 + 55 * 7) % 256, ((55 ^ 20) * 29) % 256));
}

// The rows reach the canvas as a bitmap's do, whatever the stretch options.
TEST(WebpDecoder, StretchedLikeTheSameBitmap)
{
    const std::vector<std::uint8_t> webp = Fixture("lossy-alpha.webp");
    WholeImage whole(1 << 20);
    ASSERT_EQ(DecodeWebp(webp.data(), webp.size(), whole), WebpResult::Ok);
    const std::vector<std::uint8_t> bmp = EncodeBmp(whole.image.pixels.data(), whole.image.width, whole.image.height);
    for (bool smooth : {false, true})
        for (FramingKind framing : {kStretch, kFill, kFit}) {
            Image fromWebp(800, 600, kWhite), fromBmp(800, 600, kWhite);
            CanvasStretch a(fromWebp, {smooth, framing}), b(fromBmp, {smooth, framing});
            ASSERT_EQ(DecodeWebp(webp.data(), webp.size(), a), WebpResult::Ok);
            ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), b));
            EXPECT_EQ(fromWebp.pixels, fromBmp.pixels) << "smooth " << smooth << " framing " << int(framing);
        }
}

// Damaged files and pictures beyond the limits never reach the sink.
TEST(WebpDecoder, DamagedAndHugePicturesAreRefusedBeforeTheSinkStarts)
{
    const std::vector<std::uint8_t> lossy = Fixture("lossy.webp"), lossless = Fixture("lossless-alpha.webp");
    auto cut = [](std::vector<std::uint8_t> v, std::size_t size) {
        v.resize(size);
        return v;
    };
    // A lossy frame header declaring 16383 x 16383: a gigabyte of output.
    std::vector<std::uint8_t> hugeLossy = lossy;
    ASSERT_EQ(hugeLossy[23], 0x9D);
    hugeLossy[26] = hugeLossy[28] = 0xFF;
    hugeLossy[27] = hugeLossy[29] = 0x3F;
    // A lossless header declaring 16384 x 16384 (sides stored less one, in 14 bits).
    std::vector<std::uint8_t> hugeLossless = lossless;
    ASSERT_EQ(hugeLossless[20], 0x2F);
    hugeLossless[21] = 0xFF;
    hugeLossless[22] = 0xFF;
    hugeLossless[23] = 0xFF;
    hugeLossless[24] = static_cast<std::uint8_t>((hugeLossless[24] & 0xF0) | 0x0F);
    // Lossy data decode to something whatever they hold, but not without the frame's start code.
    std::vector<std::uint8_t> noStartCode = lossy;
    noStartCode[24] = 0;
    const std::string riffOnly = "RIFF\x04\0\0\0WEBP";
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        WebpResult result;
        WebpLimits limits;
    } cases[] = {
        {"empty", {}, WebpResult::Invalid, {}},
        {"riff header alone", std::vector<std::uint8_t>(riffOnly.begin(), riffOnly.end()), WebpResult::Invalid, {}},
        {"lossy cut in half", cut(lossy, lossy.size() / 2), WebpResult::Invalid, {}},
        {"lossless cut short", cut(lossless, lossless.size() - 40), WebpResult::Invalid, {}},
        {"lossy frame without its start code", noStartCode, WebpResult::Invalid, {}},
        {"huge lossy", hugeLossy, WebpResult::TooLarge, {}},
        {"huge lossless", hugeLossless, WebpResult::TooLarge, {}},
        {"over a small memory bound", lossy, WebpResult::TooLarge, {61 * 43 * 4, 1u << 20}},
        {"over a small pixel bound", lossy, WebpResult::TooLarge, {1u << 20, 61 * 43 - 1}},
    };
    for (const auto& c : cases) {
        Watched sink;
        EXPECT_EQ(DecodeWebp(c.bytes.data(), c.bytes.size(), sink, c.limits), c.result) << c.what;
        EXPECT_FALSE(sink.begun) << c.what;
        EXPECT_EQ(sink.rows, 0) << c.what;
    }
}
