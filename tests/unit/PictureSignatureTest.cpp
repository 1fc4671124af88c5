#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "decode/PictureKind.h"
#include "decode/PictureSignature.h"

namespace {

PictureKind KindOf(const std::string& bytes)
{
    return KindOfContent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The first bytes of an enhanced metafile: the header record (type 1), its
// size, and " EMF" at 40; `signature` in place of the latter.
std::string EmfStart(const std::string& signature = " EMF")
{
    std::string b(44, '\0');
    b[0] = 1;
    b[4] = 108;
    b.replace(40, 4, signature);
    return b;
}

// A bitmap file header and the size of the info header after it.
std::string BmpStart(unsigned headerSize)
{
    std::string b = "BM" + std::string(12, '\0');
    b += {static_cast<char>(headerSize), 0, 0, 0};
    return b;
}

}  // namespace

TEST(PictureSignature, EachKindByItsFirstBytes)
{
    using std::string_literals::operator""s;
    const struct {
        const char* what;
        std::string bytes;
        PictureKind kind;
    } cases[] = {
        {"JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, PictureKind::Jpeg},
        {"JPEG, Exif", "\xFF\xD8\xFF\xE1"s, PictureKind::Jpeg},
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, PictureKind::Png},
        {"GIF 87a", "GIF87a"s, PictureKind::Gif},
        {"GIF 89a", "GIF89a\x20\x03"s, PictureKind::Gif},
        {"TIFF, little-endian", "II*\0\x08\0\0\0"s, PictureKind::Tiff},
        {"TIFF, big-endian", "MM\0*\0\0\0\x08"s, PictureKind::Tiff},
        {"BigTIFF", "II+\0\x08\0\0\0"s, PictureKind::Tiff},
        {"WebP", "RIFF\x24\0\0\0WEBPVP8 "s, PictureKind::Webp},
        {"bitmap, info header", BmpStart(40), PictureKind::Bitmap},
        {"bitmap, core header", BmpStart(12), PictureKind::Bitmap},
        {"bitmap, version 5 header", BmpStart(124), PictureKind::Bitmap},
        {"enhanced metafile", EmfStart(), PictureKind::EnhancedMetafile},
        {"placeable Windows metafile", "\xD7\xCD\xC6\x9A\0\0"s, PictureKind::WindowsMetafile},
        {"icon", "\0\0\1\0\2\0"s, PictureKind::Icon},
        // Nothing plain enough to go by.
        {"nothing", ""s, PictureKind::Unknown},
        {"text", "hello"s, PictureKind::Unknown},
        {"Windows metafile without the placeable header", "\1\0\x09\0\0\x03"s, PictureKind::Unknown},
        {"PNG signature cut short", "\x89PNG\r\n\x1A"s, PictureKind::Unknown},
        {"PNG signature with its line ends turned", "\x89PNG\r\r\n\x1A\n"s, PictureKind::Unknown},
        {"JPEG marker alone", "\xFF\xD8"s, PictureKind::Unknown},
        {"GIF of no known version", "GIF90a"s, PictureKind::Unknown},
        {"RIFF of another form", "RIFF\x24\0\0\0WAVEfmt "s, PictureKind::Unknown},
        {"RIFF cut before its form", "RIFF\x24\0\0\0WEB"s, PictureKind::Unknown},
        {"BM and no header size", "BM\0\0\0\0"s, PictureKind::Unknown},
        {"BM and a size no bitmap header has", BmpStart(41), PictureKind::Unknown},
        {"header record without the signature", EmfStart("EMF "), PictureKind::Unknown},
        {"enhanced metafile cut before its signature", EmfStart().substr(0, 43), PictureKind::Unknown},
        {"icon of no images", "\0\0\1\0\0\0"s, PictureKind::Unknown},
        {"icon directory cut short", "\0\0\1\0\1"s, PictureKind::Unknown},
        {"cursor", "\0\0\2\0\1\0"s, PictureKind::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.bytes), c.kind) << c.what;
        // The table's order never decides: no bytes answer to two signatures.
        int signatures = 0;
        for (const PictureKindRow& row : kPictureKinds)
            if (row.signature && row.signature(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()))
                ++signatures;
        EXPECT_LE(signatures, 1) << c.what;
    }
}

// The samples the other tests use, each of the kind its extension says,
// and each recognised by its content alone; a Windows metafile without the
// placeable header excepted.
TEST(PictureSignature, SamplesAreRecognisedByContent)
{
    const std::filesystem::path tests = std::filesystem::path(VELMORA_FIXTURES).parent_path();
    int checked = 0;
    for (const auto& folder : {tests / "fixtures" / "webp", tests / "fixtures" / "png" / "pngsuite",
                               tests / "fuzz" / "corpus" / "fuzz_bmp", tests / "fuzz" / "corpus" / "fuzz_jpeg",
                               tests / "fuzz" / "corpus" / "fuzz_imaging_header",
                               tests / "fuzz" / "corpus" / "fuzz_icon_directory",
                               tests / "fuzz" / "corpus" / "fuzz_metafile"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const PictureKind named = KindOfPicture(entry.path().wstring());
            if (named == PictureKind::Unknown || (folder.filename() == "pngsuite" && name[0] == 'x'))
                continue;   // PAM files; PngSuite's damaged signatures
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const bool placeable = bytes.rfind("\xD7\xCD\xC6\x9A", 0) == 0;
            const PictureKind expected =
                named == PictureKind::WindowsMetafile && !placeable ? PictureKind::Unknown : named;
            EXPECT_EQ(KindOf(bytes), expected) << name;
            // The signature is in the first bytes: the rest is never read.
            EXPECT_EQ(KindOf(bytes.substr(0, kSignatureBytes)), expected) << name;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}
