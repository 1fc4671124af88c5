// A PNG's chunks, judged before the imaging component sees the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "decode/ImagingHeader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using V = HeaderVerdict;

Bytes Big32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

// Text with the zero bytes that end its fields written as "|".
Bytes Fields(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    std::replace(b.begin(), b.end(), std::uint8_t{'|'}, std::uint8_t{0});
    return b;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Deflate(const Bytes& raw)
{
    Bytes out(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

struct Chunk {
    std::string name;
    Bytes data;
};

// The chunks after the signature, each framed by its length and its CRC.
Bytes PngOf(const std::vector<Chunk>& chunks)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& c : chunks) {
        b = b + Big32(static_cast<std::uint32_t>(c.data.size()));
        const Bytes named = Bytes(c.name.begin(), c.name.end()) + c.data;
        b = b + named + Big32(static_cast<std::uint32_t>(crc32(0, named.data(), static_cast<uInt>(named.size()))));
    }
    return b;
}

// depth, colour type, compression, filter, interlacing
Chunk Ihdr(std::uint32_t width, std::uint32_t height, Bytes fields = {8, 0, 0, 0, 0})
{
    return {"IHDR", Big32(width) + Big32(height) + fields};
}

const Chunk kIdat{"IDAT", Deflate(Bytes(33 * 32, 0x80))};
const Chunk kIend{"IEND", {}};
const Chunk kPlte{"PLTE", {0, 0, 0, 255, 255, 255}};

// A 32 x 32 grey picture with the chunks between its header and its data.
Bytes Grey(const std::vector<Chunk>& extra = {})
{
    std::vector<Chunk> chunks = {Ihdr(32, 32)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back(kIdat);
    chunks.push_back(kIend);
    return PngOf(chunks);
}

// A colour profile of `size` bytes whose first field says `declared`.
Bytes Profile(std::uint32_t declared, std::size_t size)
{
    Bytes b = Big32(declared);
    for (std::size_t i = 4; i < size; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
}

Bytes Flipped(Bytes b, std::size_t at)
{
    b[at] ^= 0x01;
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

V Verdict(const Bytes& png, const ImagingLimits& limits = ImagingLimits())
{
    return ReadImagingHeader(ImagingFormat::Png, png.data(), png.size(), limits).verdict;
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PngChunks, FramingOrderAndChecksums)
{
    const Bytes sound = Grey({{"tEXt", Fields("Title|A picture")}});
    const std::size_t idat = 8 + 25 + 12 + 15;   // where the IDAT chunk starts
    const struct {
        const char* what;
        Bytes png;
        V verdict;
    } cases[] = {
        {"sound", sound, V::Fits},
        {"a chunk no decoder knows, ancillary", Grey({{"vpAg", Bytes(9, 0)}}), V::Fits},
        {"bytes after IEND", sound + Fields("trailing garbage"), V::Fits},
        {"IHDR's CRC", Flipped(sound, 8 + 21), V::NotValid},
        {"the text's CRC", Flipped(sound, idat - 1), V::NotValid},
        {"a byte of the image data", Flipped(sound, idat + 9), V::NotValid},
        {"cut inside the image data", Cut(sound, idat + 12), V::NotValid},
        {"cut before IEND", Cut(sound, sound.size() - 12), V::NotValid},
        // As libpng's huge_*.png: a chunk that claims a gigabyte.
        {"a chunk longer than the file", PngOf({Ihdr(32, 32), kIdat}) + Big32(0x3FFFFFFF) + Fields("tEXtabc"),
         V::NotValid},
        {"a name that is not four letters", Grey({{"t3Xt", Fields("a|b")}}), V::NotValid},
        {"no image data", PngOf({Ihdr(32, 32), kIend}), V::NotValid},
        {"a second IHDR", Grey({Ihdr(32, 32)}), V::NotValid},
        {"a critical chunk no decoder knows", Grey({{"CgBI", Bytes(4, 0)}}), V::NotValid},
        {"palette picture", PngOf({Ihdr(32, 32, {8, 3, 0, 0, 0}), kPlte, kIdat, kIend}), V::Fits},
        {"palette picture without PLTE", PngOf({Ihdr(32, 32, {8, 3, 0, 0, 0}), kIdat, kIend}), V::NotValid},
        {"PLTE after the image data", PngOf({Ihdr(32, 32, {8, 3, 0, 0, 0}), kIdat, kPlte, kIend}), V::NotValid},
        {"two PLTE", PngOf({Ihdr(32, 32, {8, 3, 0, 0, 0}), kPlte, kPlte, kIdat, kIend}), V::NotValid},
        {"PLTE of part of an entry", Grey({{"PLTE", Bytes(7, 0)}}), V::NotValid},
        {"PLTE of 257 entries", Grey({{"PLTE", Bytes(3 * 257, 0)}}), V::NotValid},
        // Chunks of one size alone, as libpng's empty_ancillary_chunks.png has them.
        {"empty gAMA", Grey({{"gAMA", {}}}), V::NotValid},
        {"pHYs a byte short", Grey({{"pHYs", Bytes(8, 0)}}), V::NotValid},
        {"sRGB of its size", Grey({{"sRGB", {0}}}), V::Fits},
        {"IEND with data", PngOf({Ihdr(32, 32), kIdat, {"IEND", {0}}}), V::NotValid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Verdict(c.png), c.verdict) << c.what;
}

TEST(PngChunks, HeaderFields)
{
    const struct {
        const char* what;
        std::uint32_t width, height;
        Bytes fields;
        V verdict;
    } cases[] = {
        {"grey 16 bits, interlaced", 32, 32, {16, 0, 0, 0, 1}, V::Fits},
        {"grey 1 bit", 32, 32, {1, 0, 0, 0, 0}, V::Fits},
        {"RGBA 16 bits", 32, 32, {16, 6, 0, 0, 0}, V::Fits},
        {"grey 3 bits", 32, 32, {3, 0, 0, 0, 0}, V::NotValid},
        {"RGB 4 bits", 32, 32, {4, 2, 0, 0, 0}, V::NotValid},
        {"palette 16 bits", 32, 32, {16, 3, 0, 0, 0}, V::NotValid},
        {"grey with alpha 2 bits", 32, 32, {2, 4, 0, 0, 0}, V::NotValid},
        {"colour type 1", 32, 32, {8, 1, 0, 0, 0}, V::NotValid},
        {"compression method 1", 32, 32, {8, 0, 1, 0, 0}, V::NotValid},
        {"filter method 1", 32, 32, {8, 0, 0, 1, 0}, V::NotValid},
        {"interlace method 2", 32, 32, {8, 0, 0, 0, 2}, V::NotValid},
        {"no rows", 32, 0, {8, 0, 0, 0, 0}, V::NotValid},
        {"no columns", 0, 32, {8, 0, 0, 0, 0}, V::NotValid},
    };
    for (const auto& c : cases) {
        const bool palette = c.fields[1] == 3;
        const Bytes png = PngOf(palette ? std::vector<Chunk>{Ihdr(c.width, c.height, c.fields), kPlte, kIdat, kIend}
                                        : std::vector<Chunk>{Ihdr(c.width, c.height, c.fields), kIdat, kIend});
        EXPECT_EQ(Verdict(png), c.verdict) << c.what;
    }
}

// The compressed chunks, which the imaging component inflates as it opens
// the picture: each must inflate whole, a colour profile to the length it
// states.
TEST(PngChunks, CompressedTextAndProfiles)
{
    const Bytes text = Fields("Comment|") + Bytes(1, 0) + Deflate(Fields("A picture of the sea"));
    const Bytes profile = Deflate(Profile(560, 560));
    const struct {
        const char* what;
        Chunk chunk;
        V verdict;
    } cases[] = {
        {"profile", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + profile}, V::Fits},
        {"profile with bytes after its stream", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + profile + Bytes(3, 1)}, V::Fits},
        {"profile that does not inflate", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + Profile(560, 200)}, V::NotValid},
        {"profile whose stream is cut", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + Cut(profile, profile.size() - 5)},
         V::NotValid},
        // As in libpng's bad_iCCP.png: a few hundred bytes that claim gigabytes.
        {"profile shorter than it says", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + Deflate(Profile(0x700001D6, 560))},
         V::NotValid},
        {"profile longer than it says", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + Deflate(Profile(500, 560))}, V::NotValid},
        {"profile shorter than a profile's header", {"iCCP", Fields("sRGB|") + Bytes(1, 0) + Deflate(Profile(100, 100))},
         V::NotValid},
        {"profile of another compression", {"iCCP", Fields("sRGB|") + Bytes(1, 1) + profile}, V::NotValid},
        {"profile without a name", {"iCCP", Fields("|") + Bytes(1, 0) + profile}, V::NotValid},
        {"profile with a name of 80 letters", {"iCCP", Fields(std::string(80, 'a') + "|") + Bytes(1, 0) + profile},
         V::NotValid},
        {"compressed text", {"zTXt", text}, V::Fits},
        {"compressed text that does not inflate", {"zTXt", Fields("Comment|") + Bytes(1, 0) + Fields("plain words")},
         V::NotValid},
        {"compressed text without its method", {"zTXt", Fields("Comment|")}, V::NotValid},
        {"international text", {"iTXt", Fields("Title|") + Bytes{0, 0} + Fields("ru|Заголовок|Море")}, V::Fits},
        {"international text, compressed",
         {"iTXt", Fields("Title|") + Bytes{1, 0} + Fields("ru|Заголовок|") + Deflate(Fields("Море"))}, V::Fits},
        {"international text, compressed and damaged",
         {"iTXt", Fields("Title|") + Bytes{1, 0} + Fields("ru|Заголовок|Море")}, V::NotValid},
        {"international text of compression flag 2", {"iTXt", Fields("Title|") + Bytes{2, 0} + Fields("ru||Море")},
         V::NotValid},
        {"international text without its fields ended", {"iTXt", Fields("Title|") + Bytes{0, 0} + Fields("ru")},
         V::NotValid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Verdict(Grey({c.chunk})), c.verdict) << c.what;
}

// What the compressed chunks give, all together, is held to the limit: a
// megabyte of zeros inflates to a gigabyte, which would keep the imaging
// component busy for many seconds.
TEST(PngChunks, InflatedMetadataIsLimited)
{
    ImagingLimits limits;
    limits.maxMetadata = 4096;
    auto text = [](std::size_t size) { return Chunk{"zTXt", Fields("Comment|") + Bytes(1, 0) + Deflate(Bytes(size, 'a'))}; };
    auto profile = [](std::uint32_t size) {
        return Chunk{"iCCP", Fields("icc|") + Bytes(1, 0) + Deflate(Profile(size, size))};
    };
    EXPECT_EQ(Verdict(Grey({text(4096)}), limits), V::Fits);
    EXPECT_EQ(Verdict(Grey({text(4097)}), limits), V::TooLarge);
    EXPECT_EQ(Verdict(Grey({text(2000), profile(2000)}), limits), V::Fits);
    EXPECT_EQ(Verdict(Grey({text(2000), profile(2000), text(200)}), limits), V::TooLarge);
    EXPECT_EQ(Verdict(Grey({profile(5000)}), limits), V::TooLarge);
    // A damaged stream is damaged, whatever its profile claims.
    EXPECT_EQ(Verdict(Grey({{"iCCP", Fields("icc|") + Bytes(1, 0) + Cut(Deflate(Profile(5000, 5000)), 20)}}), limits),
              V::NotValid);
    // Uncompressed text is read where it lies: no limit but the file's.
    EXPECT_EQ(Verdict(Grey({{"tEXt", Fields("Comment|") + Bytes(8000, 'a')}}), limits), V::Fits);
}

// PngSuite's damaged files (named x...) and libpng's own are all refused here,
// before the imaging component sees them, but for badadler.png: its chunks
// are sound, and the checksum it breaks is that of its image data, which only
// the decoder inflates (and refuses). PngSuite's sound files all pass.
TEST(PngChunks, SuitesOfDamagedAndSoundFiles)
{
    const std::filesystem::path fixtures = std::filesystem::path(VELMORA_FIXTURES) / "png";
    int damaged = 0, sound = 0;
    for (const char* folder : {"pngsuite", "crashers"})
        for (const auto& entry : std::filesystem::directory_iterator(fixtures / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".png")
                continue;
            const bool isDamaged = (folder == std::string("crashers") || name[0] == 'x') && name != "badadler.png";
            (isDamaged ? damaged : sound)++;
            EXPECT_EQ(Verdict(ReadFile(entry.path())), isDamaged ? V::NotValid : V::Fits) << name;
        }
    EXPECT_GT(damaged, 0);
    EXPECT_GT(sound, 0);
}
