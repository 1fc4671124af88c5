// Pictures read by what their bytes are, whatever their picture extension
// says, and PNG files judged by all their chunks before the imaging
// component sees them.
#include <gtest/gtest.h>

#include <algorithm>

#include <jpeglib.h>
#include <jerror.h>
#include <zlib.h>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"
#include "UnixTools.h"

namespace {

std::wstring Fixtures()
{
    std::wstring source = SourceFolder();
    if (source.back() != L'\\')
        source += L'\\';
    return source + L"tests\\fixtures\\";
}

// The PNG files in a folder of the fixtures whose names begin with `prefix`.
std::vector<std::wstring> PngFixtures(const std::wstring& folder, const std::wstring& prefix = L"")
{
    std::vector<std::wstring> paths;
    for (const std::wstring& name : FolderEntries(Fixtures() + folder, Entries::FilesOnly))
        if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == L".png")
            paths.push_back(Fixtures() + folder + L"\\" + name);
    return paths;
}

// A /setbg run of the picture fails with `text` (RunFailingSetBg), and the
// old tiles are still there byte for byte.
void ExpectRefused(const GameFolder& game, const std::wstring& picture, const std::wstring& text)
{
    SCOPED_TRACE(Narrow(picture));
    ASSERT_TRUE(RunFailingSetBg(game, picture, text).reported);
    ExpectOldTiles(game);
}

// A 32 x 32 grey PNG whose compressed comment inflates to 64 MB of zeros,
// 64 KB in the file.
std::vector<std::uint8_t> PngWithHugeComment()
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* name, const std::vector<std::uint8_t>& data) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        const std::size_t start = png.size();
        png.insert(png.end(), name, name + 4);
        png.insert(png.end(), data.begin(), data.end());
        const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    auto pack = [](std::size_t zeros) {
        std::vector<std::uint8_t> in(1 << 20, 0), out(1 << 21);
        z_stream z{};
        deflateInit(&z, 9);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        for (std::size_t left = zeros; left > 0;) {
            const std::size_t n = std::min(left, in.size());
            left -= n;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(n);
            deflate(&z, left ? Z_NO_FLUSH : Z_FINISH);
        }
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    };
    chunk("IHDR", {0, 0, 0, 32, 0, 0, 0, 32, 8, 0, 0, 0, 0});
    std::vector<std::uint8_t> comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<std::uint8_t> packed = pack(std::size_t{64} << 20);
    comment.insert(comment.end(), packed.begin(), packed.end());
    chunk("zTXt", comment);
    chunk("IDAT", pack(33 * 32));
    chunk("IEND", {});
    return png;
}

}  // namespace

// Each kind of picture under the extension of another gives the tiles it
// gives under its own: browsers save WebP and PNG pictures as .jpg.
TEST(PictureContent, PicturesUnderAnotherKindsNameConvertAsUnderTheirOwn)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const std::wstring root = game.Root();
    const Image picture = Pattern(300, 200);
    WriteBytes(root + L"base.bmp", Bmp24(picture));
    WriteBytes(root + L"photo.jpg", JpegOf(picture));
    WriteBytes(root + L"shot.png", Png16Of(picture));
    WriteBytes(root + L"icon.ico", IcoOf(Pattern(48, 48)));
    WriteBytes(root + L"lossy.webp", ReadBytes(Fixtures() + L"webp\\lossy.webp"));
    MakeEmf(root + L"frame.emf");
    MakeWmf(root + L"frame.wmf", true);
    RunUnixShell("cd " + ShellQuote(UnixPath(root)) +
                 " && convert base.bmp anim.gif && convert base.bmp -compress lzw scan.tif > imagemagick.log 2>&1");
    const struct {
        const wchar_t* right;
        const wchar_t* wrong;
    } cases[] = {
        {L"shot.png", L"shot.jpg"},     {L"lossy.webp", L"lossy.jpg"}, {L"photo.jpg", L"photo.bmp"},
        {L"base.bmp", L"base.png"},     {L"anim.gif", L"anim.tif"},    {L"scan.tif", L"scan.webp"},
        {L"icon.ico", L"icon.JPEG"},    {L"frame.emf", L"frame.gif"},  {L"frame.wmf", L"frame.ico"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.wrong));
        ASSERT_TRUE(RunSetBg(game, root + c.right));
        const std::vector<std::uint8_t> want = AllTiles(game);
        for (int t = 0; t < 12; ++t)
            DeleteFileW(game.Tile(t).c_str());
        WriteBytes(root + c.wrong, ReadBytes(root + c.right));
        ASSERT_TRUE(RunSetBg(game, root + c.wrong));
        EXPECT_TRUE(AllTiles(game) == want);
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
    }
}

// Every damaged file of PngSuite and libpng's own damaged files: "PNG image
// is not valid", the old tiles left as they were. Those whose signature is
// damaged are no PNG by their content and come to the PNG decoder by their
// name; the rest would come to it under any name. badadler.png's chunks are
// sound, and the imaging component refuses its image data.
TEST(PictureContent, DamagedPngFilesAreRefused)
{
    GameFolder game;
    WriteOldTiles(game);
    std::vector<std::wstring> files = PngFixtures(L"png\\pngsuite", L"x");
    const std::vector<std::wstring> crashers = PngFixtures(L"png\\crashers");
    files.insert(files.end(), crashers.begin(), crashers.end());
    ASSERT_GT(crashers.size(), 0u);
    for (const std::wstring& file : files) {
        const std::wstring path = game.Root() + file.substr(file.rfind(L'\\') + 1);
        WriteBytes(path, ReadBytes(file));
        ExpectRefused(game, path, L"PNG image is not valid.");
    }
    // A damaged PNG under another name is still a PNG.
    WriteBytes(game.Root() + L"xcsn0g01.jpg", ReadBytes(Fixtures() + L"png\\pngsuite\\xcsn0g01.png"));
    ExpectRefused(game, game.Root() + L"xcsn0g01.jpg", L"PNG image is not valid.");
    // A comment beyond the limit of what the component is let inflate.
    WriteBytes(game.Root() + L"comment.png", PngWithHugeComment());
    ExpectRefused(game, game.Root() + L"comment.png", L"PNG image is too large.");
}

// Bytes that say no kind plainly keep the decoder of their extension: a
// Windows metafile without the placeable header has no signature, and is
// read as the JPEG its name says.
TEST(PictureContent, BytesOfNoKindGoToTheDecoderTheExtensionNames)
{
    GameFolder game;
    WriteOldTiles(game);
    MakeWmf(game.Root() + L"frame.jpg", false);
    ExpectRefused(game, game.Root() + L"frame.jpg", L"JPEG error #" + std::to_wstring(JERR_NO_SOI) + L".");
}
