// PNG, GIF and TIFF pictures, read through the Windows Imaging Component,
// against ImageMagick's decoding of the same files.
#include <gtest/gtest.h>

#include <cmath>

#include "Driver.h"
#include "Pictures.h"
#include "ShellRegistry.h"
#include "UnixTools.h"

namespace {

constexpr int kWidth = 500, kHeight = 350;

// The test pictures, made by ImageMagick from one colourful bitmap and an
// alpha ramp, in the game folder:
// - t.png: 8-bit RGBA, alpha from opaque (top) to transparent (bottom);
// - pal.png: a palette with a transparent entry (the alpha cut at half);
// - rgb16.png, rgba16.png, grey16.png: 16 bits per channel, values that are
//   not 8-bit ones widened, the RGBA one with the alpha ramp;
// - anim.gif: two frames, the first with a transparent colour, the second
//   another picture;
// - multi.tif: two pages (LZW), the second another picture;
// - alpha.tif: 8-bit RGBA with unassociated alpha (Deflate).
void MakePictures(const GameFolder& game)
{
    WriteBytes(game.Root() + L"base.bmp", Bmp24(Pattern(kWidth, kHeight)));
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    RunUnixShell("cd " + ShellQuote(UnixPath(game.Root())) +
                 " && convert -size " + size + " gradient:white-black ramp.png"
                 " && convert base.bmp ramp.png -alpha off -compose CopyOpacity -composite PNG32:t.png"
                 " && convert t.png -channel A -threshold 50% +channel PNG8:pal.png"
                 " && convert -seed 5 -size " + size + " plasma: -depth 16 PNG48:rgb16.png"
                 " && convert rgb16.png ramp.png -alpha off -compose CopyOpacity -composite -depth 16 PNG64:rgba16.png"
                 " && convert rgb16.png -colorspace gray -depth 16 PNG:grey16.png"
                 " && convert -delay 10 pal.png \\( base.bmp -flip \\) -loop 0 anim.gif"
                 " && convert base.bmp \\( base.bmp -flop \\) -compress lzw multi.tif"
                 " && convert t.png -compress zip alpha.tif"
                 " > imagemagick.log 2>&1");
}

// ImageMagick's pixels of the first frame or page, 16 bits per channel, laid
// over white by the program's rule: the exact mix, rounded once to 8 bits
// (an opaque 16-bit channel becomes round(v / 257); 8-bit files come out of
// ImageMagick as v * 257 and so keep their values).
Image Reference(const GameFolder& game, const std::wstring& picture)
{
    const std::wstring raw = game.Root() + L"reference.rgba";
    DeleteFileW(raw.c_str());
    RunUnixShell("convert " + ShellQuote(UnixPath(picture) + "[0]") + " -depth 16 -endian LSB " +
                 ShellQuote("rgba:" + UnixPath(raw)));
    const std::vector<std::uint8_t> bytes = ReadBytes(raw);
    Image image(kWidth, kHeight, 0);
    if (bytes.size() != image.pixels.size() * 8) {
        ADD_FAILURE() << "ImageMagick gave " << bytes.size() << " bytes for " << Narrow(picture);
        return image;
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        auto value = [&](int k) { return bytes[8 * i + 2 * k] | bytes[8 * i + 2 * k + 1] << 8; };
        const double a = value(3);
        std::uint32_t pixel = 0;
        for (int k = 0; k < 3; ++k) {
            const double mix = (value(k) * a + 65535.0 * (65535.0 - a)) / 65535.0;
            pixel = pixel << 8 | static_cast<std::uint32_t>(std::lround(mix * 255.0 / 65535.0));
        }
        image.pixels[i] = pixel;
    }
    return image;
}

// The canvas from a bitmap of the reference pixels, which the proven bitmap
// path stretches, and the canvas from the picture itself.
void ExpectSameAsReference(const GameFolder& game, const std::wstring& name, const std::string& settings = "")
{
    SCOPED_TRACE(Narrow(name) + " " + settings);
    const std::wstring picture = game.Root() + name;
    const Image reference = Reference(game, picture);
    const std::wstring bitmap = game.Root() + L"reference.bmp";
    WriteBytes(bitmap, Bmp24(reference));
    WriteConfig(game, kIdentity, settings);
    ASSERT_TRUE(RunSetBg(game, bitmap));
    const Image expected = CanvasFromTiles(game);
    for (int t = 0; t < 12; ++t)
        DeleteFileW(game.Tile(t).c_str());
    ASSERT_TRUE(RunSetBg(game, picture));
    const Image got = CanvasFromTiles(game);
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (got.At(x, y) != expected.At(x, y) && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << got.At(x, y)
                              << " in place of " << expected.At(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(BackgroundFiles(game).size(), 12u);
}

int CountOf(const Image& image, std::uint32_t colour)
{
    int n = 0;
    for (std::uint32_t p : image.pixels)
        n += p == colour;
    return n;
}

// A TIFF whose only directory claims width x height of 8-bit RGB, with no data.
std::vector<std::uint8_t> TiffClaiming(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0};
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const auto& e : {std::pair<int, std::uint32_t>{256, width}, {257, height}, {277, 3}}) {
        put(static_cast<std::uint32_t>(e.first), 2);
        put(4, 2);   // LONG
        put(1, 4);
        put(e.second, 4);
    }
    put(0, 4);
    return b;
}

// A GIF whose screen and one frame claim width x height, with one data block.
std::vector<std::uint8_t> GifClaiming(std::uint16_t width, std::uint16_t height)
{
    const auto lo = [](std::uint16_t v) { return static_cast<std::uint8_t>(v); };
    const auto hi = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
    return {'G', 'I', 'F', '8', '9', 'a', lo(width), hi(width), lo(height), hi(height), 0x80, 0, 0,
            0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0, lo(width), hi(width), lo(height), hi(height), 0,
            2, 2, 0x4C, 0x01, 0, 0x3B};
}

}  // namespace

TEST(ConversionImaging, PicturesMatchTheReferenceDecoder)
{
    GameFolder game;
    MakePictures(game);
    // The transparent picture really is transparent at the bottom, so white
    // there proves it was laid over white.
    const Image transparent = Reference(game, game.Root() + L"t.png");
    EXPECT_EQ(transparent.At(10, kHeight - 1), kWhite);
    EXPECT_NE(transparent.At(10, 0), kWhite);
    const std::vector<std::uint8_t> png = ReadBytes(game.Root() + L"t.png");
    WriteBytes(game.Root() + L"SHOT.PNG", png);
    for (const wchar_t* name : {L"t.png", L"pal.png", L"rgb16.png", L"rgba16.png", L"grey16.png", L"anim.gif",
                                L"multi.tif", L"alpha.tif", L"SHOT.PNG"})
        ExpectSameAsReference(game, name);
}

// The rows go through the stretch every raster picture takes: smoothing and
// kept proportions act on a PNG as on a bitmap.
TEST(ConversionImaging, SmoothingAndKeptProportionsAsForABitmap)
{
    GameFolder game;
    MakePictures(game);
    ExpectSameAsReference(game, L"rgba16.png", "Smooth=1\r\nKeepAspect=1\r\n");
    ExpectSameAsReference(game, L"anim.gif", "KeepAspect=1\r\n");
}

// Smoothing reduces a large picture by area averaging: on a lossless
// picture, within a level per channel on average of ImageMagick's -scale,
// which averages each canvas pixel's area of the same pixels. The size is no
// whole multiple of the canvas, so most canvas pixels take parts of source
// pixels.
TEST(ConversionImaging, SmoothReductionMatchesAreaAveraging)
{
    GameFolder game;
    const std::wstring picture = game.Root() + L"big.png";
    const std::wstring scaled = game.Root() + L"scaled.rgb";
    RunUnixShell("cd " + ShellQuote(UnixPath(game.Root())) +
                 " && convert -seed 7 -size 1900x1300 plasma: -depth 8 PNG24:big.png"
                 " && convert big.png -scale '800x600!' -depth 8 rgb:scaled.rgb > imagemagick.log 2>&1");
    const std::vector<std::uint8_t> reference = ReadBytes(scaled);
    ASSERT_EQ(reference.size(), 800u * 600u * 3u);
    WriteConfig(game, kIdentity, "Smooth=1\r\n");
    ASSERT_TRUE(RunSetBg(game, picture));
    const Image canvas = CanvasFromTiles(game);
    double difference[3] = {0, 0, 0};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int k = 0; k < 3; ++k) {
                const int got = canvas.At(x, y) >> (16 - 8 * k) & 0xFF;
                difference[k] += std::abs(got - reference[(y * 800 + x) * 3 + k]);
            }
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(difference[k] / (800 * 600), 1.0) << "channel " << "RGB"[k];
}

// Only the first frame of a GIF and the first page of a TIFF are shown: the
// second is another picture, which gives other tiles.
TEST(ConversionImaging, FirstFrameAndFirstPageOnly)
{
    GameFolder game;
    MakePictures(game);
    WriteConfig(game, kIdentity);
    for (const wchar_t* name : {L"anim.gif", L"multi.tif"}) {
        const std::wstring picture = game.Root() + name;
        ASSERT_TRUE(RunSetBg(game, picture));
        const Image first = CanvasFromTiles(game);
        const std::wstring second = game.Root() + L"second.bmp";
        RunUnixShell("convert " + ShellQuote(UnixPath(picture) + "[1]") + " -alpha off -type TrueColor BMP3:" +
                     ShellQuote(UnixPath(second)));
        ASSERT_TRUE(RunSetBg(game, second));
        EXPECT_NE(CanvasFromTiles(game).pixels, first.pixels) << Narrow(name);
        // The first frame's lower half is its transparent colour.
        if (name == std::wstring(L"anim.gif"))
            EXPECT_GT(CountOf(first, kWhite), 800 * 600 / 4);
    }
}

TEST(ConversionImaging, DamagedOrHugePicturesWriteNothing)
{
    GameFolder game;
    MakePictures(game);
    WriteConfig(game, kIdentity);
    ASSERT_TRUE(RunSetBg(game, game.Root() + L"base.bmp"));
    const std::vector<std::uint8_t> before = AllTiles(game);

    auto cut = [&](const wchar_t* name, double part) {
        std::vector<std::uint8_t> bytes = ReadBytes(game.Root() + name);
        bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * part));
        return bytes;
    };
    // Bytes inside the compressed rows turned to garbage; the directory of
    // the TIFF, at its end, stays whole.
    auto corrupt = [&](const wchar_t* name, double at) {
        std::vector<std::uint8_t> bytes = ReadBytes(game.Root() + name);
        const auto start = static_cast<std::size_t>(static_cast<double>(bytes.size()) * at);
        for (std::size_t i = start; i < start + 64; ++i)
            bytes[i] ^= 0x5A;
        return bytes;
    };
    const struct {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        const wchar_t* text;
    } cases[] = {
        {L"cut.png", cut(L"t.png", 0.5), L"PNG image is not valid."},
        {L"corrupt.png", corrupt(L"t.png", 0.5), L"PNG image is not valid."},
        {L"text.png", {'h', 'e', 'l', 'l', 'o'}, L"PNG image is not valid."},
        {L"empty.png", {}, L"PNG image is not valid."},
        {L"sound.png", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, L"PNG image is not valid."},
        {L"huge.png", PngClaiming(100000, 100000), L"PNG image is too large."},
        {L"wide.PNG", PngClaiming(20000, 16384), L"PNG image is too large."},
        {L"cut.gif", cut(L"anim.gif", 0.3), L"GIF image is not valid."},
        {L"text.gif", {'G', 'I', 'F'}, L"GIF image is not valid."},
        {L"huge.gif", GifClaiming(65535, 65535), L"GIF image is too large."},
        {L"cut.tif", cut(L"multi.tif", 0.3), L"TIFF image is not valid."},
        {L"corrupt.tif", corrupt(L"multi.tif", 0.25), L"TIFF image is not valid."},
        {L"text.tiff", {'h', 'e', 'l', 'l', 'o'}, L"TIFF image is not valid."},
        {L"huge.tiff", TiffClaiming(100000, 100000), L"TIFF image is too large."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::wstring path = game.Root() + c.name;
        WriteBytes(path, c.bytes);
        ASSERT_TRUE(RunFailingSetBg(game, path, c.text).reported);
        EXPECT_TRUE(AllTiles(game) == before);
        EXPECT_EQ(BackgroundFiles(game).size(), 12u);
    }
}

// Wine told, through its per-program settings, not to load a DLL for
// Velmora.exe, as long as the object lives.
class DisabledDll {
public:
    explicit DisabledDll(const wchar_t* name) { RegWriteString(HKEY_CURRENT_USER, kOverrides, name, L""); }
    ~DisabledDll() { RegDeleteKeyTree(HKEY_CURRENT_USER, kSettings); }
    DisabledDll(const DisabledDll&) = delete;
    DisabledDll& operator=(const DisabledDll&) = delete;

private:
    static constexpr const wchar_t* kSettings = L"Software\\Wine\\AppDefaults\\Velmora.exe";
    static constexpr const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\Velmora.exe\\DllOverrides";
};

// A system whose imaging component is missing or broken: the program cannot
// create it.
TEST(ConversionImaging, WithoutTheImagingComponent)
{
    GameFolder game;
    WriteBytes(game.Root() + L"base.bmp", Bmp24(Pattern(kWidth, kHeight)));
    RunUnixShell("cd " + ShellQuote(UnixPath(game.Root())) + " && convert base.bmp shot.png");
    DisabledDll disabled(L"windowscodecs");
    Velmora app;
    app.Start(game, L"/setbg \"" + game.Root() + L"shot.png\"");
    EXPECT_TRUE(ExpectBoxAndPressOk(app, {L"Cannot create the Windows Imaging Component."}));
    EXPECT_TRUE(app.Close());
    EXPECT_TRUE(BackgroundFiles(game).empty());
}
