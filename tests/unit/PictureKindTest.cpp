#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/IconDirectory.h"
#include "conversion/PictureKind.h"
#include "conversion/PictureSignature.h"

TEST(PictureKind, ChosenByTheExtensionOfTheNameItself)
{
    const struct {
        const wchar_t* path;
        PictureKind kind;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\pics\\photo.bmp", PictureKind::Bitmap, L"bmp"},
        {L"PHOTO.JPG", PictureKind::Jpeg, L"JPG"},
        {L"photo.jpeg", PictureKind::Jpeg, L"jpeg"},
        {L"a.Emf", PictureKind::EnhancedMetafile, L"Emf"},
        {L"a.wmf", PictureKind::WindowsMetafile, L"wmf"},
        {L"a.ICO", PictureKind::Icon, L"ICO"},
        {L"shot.png", PictureKind::Png, L"png"},
        {L"SHOT.PNG", PictureKind::Png, L"PNG"},
        {L"anim.Gif", PictureKind::Gif, L"Gif"},
        {L"scan.tif", PictureKind::Tiff, L"tif"},
        {L"SCAN.TIFF", PictureKind::Tiff, L"TIFF"},
        {L"photo.webp", PictureKind::Webp, L"webp"},
        {L"PHOTO.WebP", PictureKind::Webp, L"WebP"},
        {L"photo.pcx", PictureKind::Unknown, L"pcx"},
        {L"PHOTO.PCX", PictureKind::Unknown, L"PCX"},
        {L"C:\\my.pics\\photo", PictureKind::Unknown, L""},
        {L"photo.jpg.txt", PictureKind::Unknown, L"txt"},
        {L"photo.", PictureKind::Unknown, L""},
        {L"C:photo.bmp", PictureKind::Bitmap, L"bmp"},
        {L"dir.bmp/photo", PictureKind::Unknown, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfPicture(c.path), c.kind);
        EXPECT_EQ(PictureExtension(c.path), c.extension);
    }
}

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

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An icon file of the images, each with the directory size it states.
Bytes IconFile(const std::vector<std::pair<int, Bytes>>& images)
{
    Bytes file(6 + 16 * images.size(), 0);
    file[2] = 1;
    file[4] = static_cast<std::uint8_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::uint8_t* entry = file.data() + 6 + 16 * i;
        entry[0] = entry[1] = static_cast<std::uint8_t>(images[i].first);
        entry[4] = 1;
        entry[6] = 32;
        Put32(file, 6 + 16 * i + 8, static_cast<std::uint32_t>(images[i].second.size()));
        Put32(file, 6 + 16 * i + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), images[i].second.begin(), images[i].second.end());
    }
    return file;
}

// The start of a PNG up to the size in its IHDR chunk, big-endian.
Bytes PngHeader(std::uint32_t width, std::uint32_t height)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {16, 6, 0, 0, 0, 0, 0, 0, 0});   // depth, colour type, methods, CRC
    return b;
}

// A bitmap header (its height counts the mask), with a few bytes of bits.
Bytes DibHeader(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40)
{
    Bytes b(headerSize + 16, 0);
    Put32(b, 0, headerSize);
    if (headerSize == 12) {
        b[4] = static_cast<std::uint8_t>(width);
        b[5] = static_cast<std::uint8_t>(width >> 8);
        b[6] = static_cast<std::uint8_t>(height);
        b[7] = static_cast<std::uint8_t>(height >> 8);
    } else {
        Put32(b, 4, static_cast<std::uint32_t>(width));
        Put32(b, 8, static_cast<std::uint32_t>(height));
    }
    return b;
}

Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

}  // namespace

// Every image is judged by its own header: the directory may state 256 for
// a PNG that claims 16384 x 16384, which would take a gigabyte to decode.
TEST(IconDirectory, EachImageIsJudgedByItsOwnHeader)
{
    using State = IconImageState;
    const struct {
        const char* what;
        Bytes image;
        State state;
        int width, height;
    } cases[] = {
        {"PNG 256", PngHeader(256, 256), State::Usable, 256, 256},
        {"PNG of the canvas' size", PngHeader(800, 600), State::Usable, 800, 600},
        {"PNG 16384", PngHeader(16384, 16384), State::TooLarge, 0, 0},
        {"PNG a pixel too wide", PngHeader(801, 10), State::TooLarge, 0, 0},
        {"PNG a pixel too high", PngHeader(10, 601), State::TooLarge, 0, 0},
        {"PNG of no width", PngHeader(0, 10), State::Damaged, 0, 0},
        {"PNG cut in its header", Cut(PngHeader(32, 32), 20), State::Damaged, 0, 0},
        {"bitmap 48", DibHeader(48, 96), State::Usable, 48, 48},
        {"bitmap, core header", DibHeader(16, 32, 12), State::Usable, 16, 16},
        {"bitmap, version 5 header", DibHeader(32, 64, 124), State::Usable, 32, 32},
        {"bitmap 16384", DibHeader(16384, 32768), State::TooLarge, 0, 0},
        {"bitmap upside down", DibHeader(32, -64), State::Damaged, 0, 0},
        {"bitmap of an odd header size", DibHeader(32, 64, 20), State::Damaged, 0, 0},
        {"nothing", Bytes(8, 0), State::Damaged, 0, 0},
    };
    for (const auto& c : cases) {
        const Bytes file = IconFile({{32, DibHeader(32, 64)}, {0, c.image}});
        std::vector<IconImage> images;
        ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images)) << c.what;
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].state, State::Usable) << c.what;
        EXPECT_EQ(images[1].state, c.state) << c.what;
        EXPECT_EQ(images[1].width, 256) << c.what;
        EXPECT_EQ(images[1].ownWidth, c.width) << c.what;
        EXPECT_EQ(images[1].ownHeight, c.height) << c.what;
    }
}

TEST(IconDirectory, ImagesMustLieInsideTheFile)
{
    Bytes file = IconFile({{48, DibHeader(48, 96)}});
    std::vector<IconImage> images;
    ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images));
    EXPECT_EQ(images[0].state, IconImageState::Usable);
    EXPECT_EQ(images[0].offset, 22u);
    EXPECT_EQ(images[0].size, 56u);
    file[14] = 57;   // one byte too many
    ASSERT_TRUE(ReadIconDirectory(file.data(), file.size(), images));
    EXPECT_EQ(images[0].state, IconImageState::Damaged);
    // No directory: a cursor file, no images, entries cut off.
    Bytes cursor = IconFile({{48, DibHeader(48, 96)}});
    cursor[2] = 2;
    const Bytes cases[] = {cursor, {0, 0, 1, 0, 0, 0}, Cut(IconFile({{48, DibHeader(48, 96)}}), 21)};
    for (const Bytes& b : cases)
        EXPECT_FALSE(ReadIconDirectory(b.data(), b.size(), images));
}

TEST(IconDirectory, GroupDirectoryNamesImagesByTheirPlaceInTheFile)
{
    const Bytes file = IconFile({{0, PngHeader(256, 256)}, {48, DibHeader(48, 96)}, {32, DibHeader(32, 64)}});
    const Bytes group = IconGroupDirectory(file.data(), {2, 1});
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ(Bytes(group.begin(), group.begin() + 6), (Bytes{0, 0, 1, 0, 2, 0}));
    // Size, colours, planes, bit count and byte count as in the file, then the id.
    EXPECT_EQ(Bytes(group.begin() + 6, group.begin() + 18), Bytes(file.begin() + 6 + 32, file.begin() + 6 + 44));
    EXPECT_EQ(group[18], 3);
    EXPECT_EQ(group[19], 0);
    EXPECT_EQ(group[20], 48);
    EXPECT_EQ(group[32], 2);
}
