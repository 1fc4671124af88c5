#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Backgrounds.h"
#include "Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "../unit/PamSamples.h"

// WebP pictures converted by the real program against the pixels libwebp's
// own dwebp gives for the same files: those pixels, laid over white, go into
// a 24-bit bitmap, which the program converts exactly, and both conversions
// must give the same tiles.

namespace {

// A picture with alpha as a PAM file (RGB_ALPHA), which cwebp reads.
std::vector<std::uint8_t> PamOf(const Image& picture, const std::vector<std::uint8_t>& alpha)
{
    const std::string header = "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " +
                               std::to_string(picture.height) + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        out.insert(out.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                               static_cast<std::uint8_t>(p), alpha[i]});
    }
    return out;
}

// Transparent on the left, opaque on the right, every level in between.
std::vector<std::uint8_t> AlphaBands(int width, int height)
{
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int band = x * 4 / width;
            alpha[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(band == 0 ? 0 : band == 3 ? 255 : (x + 3 * y) % 256);
        }
    return alpha;
}

std::vector<std::uint8_t> WebpFixture(const wchar_t* name)
{
    return ReadBytes(SourceFolder() + L"\\tests\\fixtures\\webp\\" + name);
}

}  // namespace

// Lossy (its alpha plane on its own) and lossless pictures with transparent
// parts, made by cwebp, under every way of stretching.
TEST(WebpPictures, TilesMatchDwebpsPixelsLaidOverWhite)
{
    GameFolder game;
    const struct {
        const wchar_t* name;
        const char* options;
        int width, height;
    } cases[] = {
        {L"photo.webp", "-q 80", 1000, 700},
        {L"PHOTO.WEBP", "-q 60 -noalpha", 333, 250},
        {L"drawing.WebP", "-lossless -exact", 900, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring source = game.Root() + L"source.pam", webp = game.Root() + c.name,
                           reference = game.Root() + L"reference.pam";
        WriteBytes(source, PamOf(Pattern(c.width, c.height), AlphaBands(c.width, c.height)));
        DeleteFileW(reference.c_str());
        RunUnixShell("cwebp -quiet " + std::string(c.options) + " " + ShellQuote(UnixPath(source)) + " -o " +
                     ShellQuote(UnixPath(webp)) + " && dwebp -quiet " + ShellQuote(UnixPath(webp)) + " -pam -o " +
                     ShellQuote(UnixPath(reference)));
        const Image expected = OverWhiteFromPam(ReadBytes(reference));
        ASSERT_EQ(expected.width, c.width) << "cwebp or dwebp failed";
        const std::wstring bmp = game.Root() + L"reference.bmp";
        WriteBytes(bmp, Bmp24(expected));
        for (const char* options : {"", "Smooth=1\r\n", "KeepAspect=1\r\n", "Smooth=1\r\nKeepAspect=1\r\n"}) {
            SCOPED_TRACE(options);
            WriteConfig(game, kIdentity, options);
            ASSERT_TRUE(RunSetBg(game, bmp));
            const std::vector<std::uint8_t> want = AllTiles(game);
            ASSERT_TRUE(RunSetBg(game, webp));
            EXPECT_TRUE(AllTiles(game) == want);
            EXPECT_EQ(BackgroundFiles(game).size(), 12u);
        }
    }
}

// A file cut short, one that is no WebP inside (a RIFF file of another
// form), and headers that declare a gigabyte of pixels: refused at once, and
// the old tiles stay.
TEST(WebpPictures, DamagedAndHugePicturesWriteNothing)
{
    GameFolder game;
    WriteOldTiles(game);
    std::vector<std::uint8_t> cut = WebpFixture(L"lossy-alpha.webp");
    cut.resize(cut.size() * 2 / 3);
    // 16383 x 16383 in the lossy frame header, 16384 x 16384 in the lossless one.
    std::vector<std::uint8_t> hugeLossy = WebpFixture(L"lossy.webp");
    hugeLossy[26] = hugeLossy[28] = 0xFF;
    hugeLossy[27] = hugeLossy[29] = 0x3F;
    std::vector<std::uint8_t> hugeLossless = WebpFixture(L"lossless-alpha.webp");
    hugeLossless[21] = hugeLossless[22] = hugeLossless[23] = 0xFF;
    hugeLossless[24] |= 0x0F;
    const struct {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        const wchar_t* text;
    } cases[] = {
        {L"cut.webp", cut, L"WebP image is not valid."},
        {L"sound.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, L"WebP image is not valid."},
        {L"huge.webp", hugeLossy, L"WebP image is too large."},
        {L"HUGE.WEBP", hugeLossless, L"WebP image is too large."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring path = game.Root() + c.name;
        WriteBytes(path, c.bytes);
        ASSERT_TRUE(RunFailingSetBg(game, path, c.text).reported);
        ExpectOldTiles(game);
    }
}
