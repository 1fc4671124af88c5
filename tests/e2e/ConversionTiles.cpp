#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>

#include "../unit/JpegSamples.h"
#include "Driver.h"
#include "Pictures.h"
#include "UnixTools.h"
#include "canvas/CanvasStretch.h"
#include "decode/jpeg/JpegDecoder.h"
#include "tiles/TgaEncoder.h"

namespace {

void ExpectTiles(const GameFolder& game, const Image& canvas, const TileSettings& s, const char* what)
{
    for (int t = 0; t < 12; ++t)
        ASSERT_EQ(ReadBytes(game.Tile(t)), ExpectedTile(canvas, t, s))
            << what << ": tile " << t << " colors " << s.colors << " flip " << s.flip;
}

// Runs /setbg as RunSetBg does, but with anti-aliasing switched off the way
// Wine takes it: from fontconfig (the registry's FontSmoothing does not reach
// its font renderer), through a configuration in the environment of a Wine
// started from the Linux side.
void RunSetBgWithoutFontSmoothing(const GameFolder& game, const std::wstring& picture)
{
    const std::wstring conf = game.Root() + L"no-antialias.conf";
    WriteText(conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                    "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                    "  <match target=\"font\"><edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>"
                    "</match>\n</fontconfig>\n");
    RunUnixShell("FONTCONFIG_FILE=" + ShellQuote(UnixPath(conf)) + " wine " + ShellQuote(UnixPath(game.Exe())) +
                 " /setbg " + ShellQuote(Narrow(picture)) + " >/dev/null 2>&1");
}

int Ink(const Image& canvas, std::uint32_t background = kWhite)
{
    int n = 0;
    for (std::uint32_t p : canvas.pixels)
        n += p != background;
    return n;
}

}  // namespace

TEST(ConversionTiles, BitmapThroughEveryPaletteWithAndWithoutFlip)
{
    GameFolder game;
    const Image picture = Pattern(400, 300);
    const std::wstring path = game.Root() + L"photo.bmp";
    WriteBytes(path, Bmp24(picture));
    const Image canvas = Stretched(picture);
    for (int colors = 1; colors <= kPaletteCount; ++colors)
        for (bool flip : {false, true}) {
            const TileSettings s{colors, 20 * colors + 7, (colors + flip) % 5 + 1, flip};
            WriteConfig(game, s);
            ASSERT_TRUE(RunSetBg(game, path));
            ExpectTiles(game, canvas, s, "bmp");
            EXPECT_EQ(BackgroundFiles(game).size(), 12u);
        }
}

TEST(ConversionTiles, SettingsOutsideTheDialogRanges)
{
    GameFolder game;
    const Image picture = Pattern(800, 600);
    const std::wstring path = game.Root() + L"photo.bmp";
    WriteBytes(path, Bmp24(picture));
    // Colors 9 encodes with the colour palette; contrast 0 acts as 1 and 9 as 5.
    WriteConfig(game, {9, 10, 0, false});
    ASSERT_TRUE(RunSetBg(game, path));
    ExpectTiles(game, picture, {kColour, 10, 1, false}, "colors 9 contrast 0");
    WriteConfig(game, {2, 10, 9, false});
    ASSERT_TRUE(RunSetBg(game, path));
    ExpectTiles(game, picture, {2, 10, 5, false}, "contrast 9");
}

TEST(ConversionTiles, JpegPicturesAreDecodedAndStretched)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    // Flat blocks of 32x32 survive JPEG nearly unchanged.
    Image picture(1600, 1200, 0);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            picture.Row(y)[x] = PackRgb((x / 32) * 5 % 256, (y / 32) * 7 % 256, ((x / 32 + y / 32) & 1) * 255);
    for (const wchar_t* name : {L"PHOTO.JPG", L"photo.jpeg"}) {
        const std::wstring path = game.Root() + name;
        WriteBytes(path, JpegOf(picture));
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        for (int y = 8; y < 600; y += 16)
            for (int x = 8; x < 800; x += 16) {
                const std::uint32_t want = picture.At(2 * x, 2 * y), got = canvas.At(x, y);
                for (int shift : {0, 8, 16})
                    ASSERT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 6)
                        << Narrow(name) << " at " << x << "," << y;
            }
        EXPECT_EQ(Md5Hex(AllTiles(game)), "2c78a5610e1550edd5132e44d1c73009") << Narrow(name);
    }
}

// A JPEG stored turned a quarter to the left, with an Exif orientation of 6
// (turn a quarter to the right to show): four flat quarters of different
// colours, so that every turn puts other colours in the corners.
TEST(ConversionTiles, ExifOrientationTurnsTheJpegUprightWhenAutoRotateIsOn)
{
    GameFolder game;
    const std::uint32_t quarters[2][2] = {{PackRgb(255, 0, 0), PackRgb(0, 255, 0)},
                                          {PackRgb(0, 0, 255), PackRgb(255, 255, 0)}};
    auto upright = [&](int x, int y) { return quarters[y >= 300][x >= 400]; };
    Image stored(600, 800, 0);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 600; ++x)
            stored.Row(y)[x] = upright(799 - y, x);
    std::vector<std::uint8_t> jpeg = JpegOf(stored);
    const std::vector<std::uint8_t> exif = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,
        0x00, 0x01,                                                  // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,  // Orientation, SHORT, 6
        0x00, 0x00, 0x00, 0x00,                                      // no next IFD
    };
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    const std::wstring path = game.Root() + L"turned.jpg";
    WriteBytes(path, jpeg);

    struct Case {
        const char* line;
        bool turned;
    };
    for (const Case& c : {Case{"", true}, Case{"AutoRotate=1\r\n", true}, Case{"AutoRotate=0\r\n", false}}) {
        WriteConfig(game, kIdentity, c.line);
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        for (int y = 75; y < 600; y += 150)
            for (int x = 100; x < 800; x += 200) {
                // As stored, the 600x800 picture is stretched over the canvas.
                const std::uint32_t want = c.turned ? upright(x, y) : upright(799 - y * 800 / 600, x * 600 / 800);
                const std::uint32_t got = canvas.At(x, y);
                for (int shift : {0, 8, 16})
                    ASSERT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 12)
                        << "\"" << c.line << "\" at " << x << "," << y;
            }
    }
}

// A 1600x600 picture on the 800x600 canvas: kept in proportion, its middle
// 800 columns are shown one to one; stretched, every second column.
TEST(ConversionTiles, KeepAspectCutsOffTheSidesOfAWidePicture)
{
    GameFolder game;
    const Image picture = Pattern(1600, 600);
    const std::wstring path = game.Root() + L"wide.bmp";
    WriteBytes(path, Bmp24(picture));
    for (bool keep : {true, false}) {
        WriteConfig(game, kIdentity, keep ? "KeepAspect=1\r\n" : "KeepAspect=0\r\n");
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        for (int y : {0, 299, 599})
            for (int x : {0, 1, 399, 400, 798, 799})
                ASSERT_EQ(canvas.At(x, y), picture.At(keep ? 400 + x : 2 * x, y)) << keep << " at " << x << "," << y;
    }
}

// A checkerboard of single black and white pixels at twice the canvas size:
// smoothing averages each 2x2 square into grey, the nearest pixel keeps one
// of the two colours.
TEST(ConversionTiles, SmoothScalingAveragesAFineCheckerboardIntoGrey)
{
    GameFolder game;
    Image board(1600, 1200, 0);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            board.Row(y)[x] = (x + y) & 1 ? kWhite : 0;
    const std::wstring path = game.Root() + L"board.bmp";
    WriteBytes(path, Bmp24(board));
    for (bool smooth : {true, false}) {
        WriteConfig(game, kIdentity, smooth ? "Smooth=1\r\n" : "Smooth=0\r\n");
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const std::uint32_t p = canvas.At(x, y);
                const bool expected = smooth ? p == PackRgb(127, 127, 127) || p == PackRgb(128, 128, 128)
                                             : p == kWhite || p == 0;
                ASSERT_TRUE(expected) << smooth << ": " << std::hex << p << std::dec << " at " << x << "," << y;
            }
    }
}

TEST(ConversionTiles, GreyscaleJpegHasAtMost236Levels)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    Image ramp(1024, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 1024; ++x)
            ramp.Row(y)[x] = PackRgb(x / 4, 0, 0);
    const std::wstring path = game.Root() + L"grey.jpg";
    WriteBytes(path, JpegOf(ramp, true));
    ASSERT_TRUE(RunSetBg(game, path));
    const Image canvas = CanvasFromTiles(game);
    std::set<std::uint32_t> levels;
    for (std::uint32_t p : canvas.pixels) {
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        levels.insert(p & 0xFF);
    }
    EXPECT_LE(levels.size(), 236u);
    EXPECT_GT(levels.size(), 150u);
    EXPECT_EQ(Md5Hex(AllTiles(game)), "6c4b095a1f3f03875d6304107b38359d");
}

TEST(ConversionTiles, MetafilesArePlayedIntoTheWholeCanvas)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const struct {
        const wchar_t* name;
        int kind;   // 0 emf, 1 wmf, 2 placeable wmf
        const char* md5;
    } cases[] = {{L"frame.emf", 0, "7806fcc42a76902d6ae11d1d67ebac75"},
                 {L"frame.wmf", 1, "03eda03d37a81fa735af361737453654"},
                 {L"placeable.WMF", 2, "7806fcc42a76902d6ae11d1d67ebac75"}};
    for (const auto& c : cases) {
        const std::wstring path = game.Root() + c.name;
        if (c.kind == 0)
            MakeEmf(path);
        else
            MakeWmf(path, c.kind == 2);
        ASSERT_TRUE(RunSetBg(game, path)) << Narrow(c.name);
        const Image canvas = CanvasFromTiles(game);
        // Left half red, right third blue, the unpainted middle white.
        EXPECT_EQ(canvas.At(100, 300), 0xFF0000u) << Narrow(c.name);
        EXPECT_EQ(canvas.At(300, 50), 0xFF0000u) << Narrow(c.name);
        EXPECT_EQ(canvas.At(480, 300), kWhite) << Narrow(c.name);
        EXPECT_EQ(canvas.At(700, 550), 0x0000FFu) << Narrow(c.name);
        EXPECT_EQ(Md5Hex(AllTiles(game)), c.md5) << Narrow(c.name);
    }
}

TEST(ConversionTiles, IconIsDrawnAtItsOwnSizeInTheCorner)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    const Image icon = Pattern(32, 32);
    const std::wstring path = game.Root() + L"app.ico";
    WriteBytes(path, IcoOf(icon));
    ASSERT_TRUE(RunSetBg(game, path));
    const Image canvas = CanvasFromTiles(game);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(canvas.At(x, y), x < 32 && y < 32 ? icon.At(x, y) : kWhite) << x << "," << y;
}

// The platform reads no PNG of 16 bits per channel, as large icons often
// hold, nor a PNG with damaged data: the icon is then drawn, at the size of
// its first image, from the image the platform picks next for that size.
TEST(ConversionTiles, IconImageThePlatformCannotDecodeGivesWayToTheNext)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    std::vector<std::uint8_t> damaged = Png16Of(Image(256, 256, 0x00FF00));
    damaged[damaged.size() - 30] ^= 0xFF;   // inside the compressed rows
    for (const auto& first : {Png16Of(Image(256, 256, 0x00FF00)), damaged}) {
        const std::wstring path = game.Root() + L"sizes.ico";
        WriteBytes(path, IconFileOf({{0, 0, first},
                                     {48, 48, IconBitmapOf(Image(48, 48, 0xFF0000))},
                                     {32, 32, IconBitmapOf(Image(32, 32, 0x0000FF))},
                                     {16, 16, IconBitmapOf(Image(16, 16, 0x0000FF))}}));
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                ASSERT_EQ(canvas.At(x, y), x < 256 && y < 256 ? 0xFF0000u : kWhite) << x << "," << y;
    }
}

// The largest usual photographs convert, baseline and progressive.
TEST(ConversionTiles, LargePhotographsConvert)
{
    GameFolder game;
    WriteConfig(game, kIdentity);
    // Four flat quadrants: red, green, blue, white.
    const auto quadrants = [](int x, int y, std::uint8_t* rgb) {
        static const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        const auto* c = colours[(y >= 2000) * 2 + (x >= 3000)];
        std::copy(c, c + 3, rgb);
    };
    for (bool progressive : {false, true}) {
        const std::wstring path = game.Root() + L"photo.jpg";
        WriteBytes(path, MakeJpeg(6000, 4000, false, 90, quadrants, progressive));
        ASSERT_TRUE(RunSetBg(game, path)) << progressive;
        const Image canvas = CanvasFromTiles(game);
        const struct {
            int x, y;
            std::uint32_t colour;
        } probes[] = {{200, 150, 0xFF0000}, {600, 150, 0x00FF00}, {200, 450, 0x0000FF}, {600, 450, 0xFFFFFF}};
        for (const auto& p : probes)
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((canvas.At(p.x, p.y) >> shift) & 0xFF),
                            static_cast<int>((p.colour >> shift) & 0xFF), 8)
                    << "progressive " << progressive << " at " << p.x << "," << p.y;
    }
}

// A large photo in one baseline scan, smoothed, is decoded on several
// threads: its canvas is exactly that of one decoding on one thread (here,
// of the same code). Without smoothing, it is one libjpeg decoding of it
// stretched nearest.
TEST(ConversionTiles, LargeBaselinePhotoIsExactlyOneDecoding)
{
    GameFolder game;
    const int w = 2400, h = 1800;
    std::uint32_t seed = 7;
    const auto jpeg = MakeJpeg(w, h, false, 90, [&](int x, int y, std::uint8_t* rgb) {
        seed = seed * 1664525u + 1013904223u;
        rgb[0] = static_cast<std::uint8_t>(x * 255 / w);
        rgb[1] = static_cast<std::uint8_t>(y * 255 / h);
        rgb[2] = static_cast<std::uint8_t>(seed >> 24);
    });
    const std::wstring path = game.Root() + L"photo.jpg";
    WriteBytes(path, jpeg);

    Image smoothed(800, 600, kWhite);
    {
        StretchOptions options;
        options.smooth = true;
        CanvasStretch stretch(smoothed, options);
        MemoryStream stream(jpeg.data(), jpeg.size());
        ASSERT_EQ(DecodeJpeg(stream, stretch, JpegLimits(), ExifTurn::Apply, JpegThreads{1}), 0);
    }
    Image decoded(w, h, 0);
    int row = 0;
    LibjpegRgbRows(jpeg.data(), jpeg.size(), [&](const std::uint8_t* rgb, int width) {
        for (int x = 0; x < width; ++x)
            decoded.Row(row)[x] = PackRgb(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
        ++row;
    });
    Image nearest(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            nearest.Row(y)[x] = decoded.At(x * w / 800, y * h / 600);

    for (const bool smooth : {true, false}) {
        WriteConfig(game, kIdentity, smooth ? "Smooth=1\r\n" : "Smooth=0\r\n");
        ASSERT_TRUE(RunSetBg(game, path));
        const Image canvas = CanvasFromTiles(game);
        const Image& expected = smooth ? smoothed : nearest;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                ASSERT_EQ(canvas.At(x, y), expected.At(x, y)) << "smooth " << smooth << " at " << x << "," << y;
    }
}

TEST(ConversionTiles, Caption)
{
    GameFolder game;
    const std::wstring path = game.Root() + L"white.bmp";
    WriteBytes(path, Bmp24(Image(80, 60, kWhite)));
    auto run = [&](int x, int y, const std::string& text, int style = 1, bool on = true) {
        WriteConfig(game, kIdentity,
                    "Text=" + std::to_string(on) + "\r\nText_value=" + text +
                        "\r\nfont.color=255\r\nfont.name=Arial\r\nfont.size=20\r\nfont.style=" +
                        std::to_string(style) + "\r\ntextpos.x=" + std::to_string(x) +
                        "\r\ntextpos.y=" + std::to_string(y) + "\r\n");
        EXPECT_TRUE(RunSetBg(game, path));
        return CanvasFromTiles(game);
    };
    // Only inside the text cell, in the font colour (red is 255 as 0x00BBGGRR).
    const Image at300 = run(300, 100, "Velmora");
    int red = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint32_t p = at300.At(x, y);
            if (p == kWhite)
                continue;
            ASSERT_TRUE(x >= 300 && x < 460 && y >= 100 && y < 140) << x << "," << y;
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "only red is added";
            red += p == 0xFF0000;
        }
    EXPECT_GT(red, 50);

    // Across x = 256 the caption is the same, moved, with no seam between tiles.
    const Image at230 = run(230, 100, "Velmora");
    for (int y = 100; y < 140; ++y)
        for (int x = 230; x < 390; ++x)
            ASSERT_EQ(at230.At(x, y), at300.At(x + 70, y)) << x << "," << y;

    // At x = 780 it is cut off at the right edge.
    const Image at780 = run(780, 100, "WWWW");
    const Image at700 = run(700, 100, "WWWW");
    EXPECT_GT(Ink(at700), Ink(at780));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(at780.At(x, y), x >= 780 ? at700.At(x - 80, y) : kWhite) << x << "," << y;

    // Styles change the glyphs; bold is heavier than regular.
    const Image regular = run(300, 100, "Velmora", 0);
    EXPECT_GT(Ink(at300), Ink(regular));
    const Image decorated = run(300, 100, "Velmora", 14);
    EXPECT_NE(decorated.pixels, regular.pixels);

    // An empty caption, or none, leaves the picture alone.
    EXPECT_EQ(Ink(run(300, 100, "")), 0);
    EXPECT_EQ(Ink(run(300, 100, "Velmora", 1, false)), 0);
}

// The tiles are pixels of the game's screen, not of the user's display: the
// caption's points are taken at 96 pixels per inch whatever the display's
// scaling, and its edges are anti-aliased in grey whatever font smoothing the
// user chose.
TEST(ConversionTiles, CaptionIsTheSameOnEveryDisplay)
{
    GameFolder game;
    const std::wstring path = game.Root() + L"white.bmp";
    WriteBytes(path, Bmp24(Image(80, 60, kWhite)));
    WriteConfig(game, kIdentity,
                "Text=1\r\nText_value=Velmora\r\nfont.color=255\r\nfont.name=Arial\r\nfont.size=20\r\n"
                "font.style=0\r\ntextpos.x=300\r\ntextpos.y=100\r\n");
    std::vector<std::uint8_t> first;
    for (DWORD dpi : {96, 120, 144}) {
        ScreenDpiScope scope(dpi);
        ASSERT_TRUE(RunSetBg(game, path)) << dpi;
        if (!first.empty()) {
            EXPECT_TRUE(AllTiles(game) == first) << dpi << " DPI";
            continue;
        }
        first = AllTiles(game);
        // Red on white: green and blue fall together (no colour fringe), and
        // some pixels lie between the two colours.
        const Image canvas = CanvasFromTiles(game);
        int between = 0;
        for (std::uint32_t p : canvas.pixels) {
            const std::uint32_t green = (p >> 8) & 0xFF, blue = p & 0xFF;
            ASSERT_EQ(green, blue) << std::hex << p;
            between += green > 0 && green < 255;
        }
        EXPECT_GT(between, 50);
        // 20 points at 96 DPI: capitals about 19 pixels high.
        int top = 600, bottom = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (canvas.At(x, y) != kWhite) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(bottom - top + 1, 19, 2);
    }

    for (int t = 0; t < 12; ++t)
        DeleteFileW(game.Tile(t).c_str());
    RunSetBgWithoutFontSmoothing(game, path);
    EXPECT_TRUE(AllTiles(game) == first) << "font smoothing switched off";
}

TEST(ConversionTiles, ChosenFromTheMenuEndsWithReadyAndAnEmptyBar)
{
    GameFolder game;
    const Image picture = Pattern(800, 600);
    const std::wstring path = game.Root() + L"photo.bmp";
    WriteBytes(path, Bmp24(picture));
    WriteBytes(game.Tile(0), std::vector<std::uint8_t>(300000, 7));   // longer than the new tile
    WriteBytes(game.Background() + L"keep.txt", {1, 2, 3});
    Velmora app;
    HWND main = app.Open(game);
    HWND dialog = OpenPictureChooser(app, main);
    ASSERT_NE(dialog, nullptr);
    OpenTyped(dialog, path);
    ASSERT_TRUE(app.WaitStatus(L"Готово"));
    EXPECT_EQ(SendMessageW(FindChild(main, PROGRESS_CLASSW), PBM_GETPOS, 0, 0), 0);
    ExpectTiles(game, picture, TileSettings{}, "default settings");
    std::vector<std::wstring> files = BackgroundFiles(game);
    EXPECT_EQ(files.size(), 13u);
    for (const auto& f : files)
        EXPECT_TRUE(f == L"keep.txt" || f.substr(f.size() - 4) == L".tga") << Narrow(f);
    EXPECT_EQ(ReadBytes(game.Background() + L"keep.txt"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(app.Close());
}

// A game folder whose path is longer than the ordinary file calls take: the
// settings, the picture, the hand-over bitmaps, the tiles and the lock all
// live below it, and the conversion reads and writes them there.
TEST(ConversionTiles, GameFolderWithAVeryLongPath)
{
    GameFolder game;
    const std::wstring root = MakeLongFolder(game.Root(), 600);
    const std::wstring background = root + L"CSTRIKE\\RESOURCE\\background\\";
    for (const wchar_t* part : {L"CSTRIKE", L"CSTRIKE\\RESOURCE", L"CSTRIKE\\RESOURCE\\background"})
        ASSERT_TRUE(CreateDirectoryW(Extended(root + part).c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(Extended(game.Exe()).c_str(), Extended(root + L"Velmora.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Extended(TestProgramFolder() + L"FakeHl.exe").c_str(), Extended(root + L"hl.exe").c_str(),
                          FALSE));
    const Image picture = Pattern(800, 600);
    WriteBytes(Extended(root + L"photo.bmp"), Bmp24(picture));
    WriteText(Extended(root + L"Velmora.cfg"), "[Config]\r\nFlip=1\r\nColors=5\r\nBrightness=0\r\nContrast=1\r\n");

    Velmora app;
    app.Start(root + L"Velmora.exe", L"/setbg \"" + root + L"photo.bmp\"", game.Root());
    ASSERT_TRUE(app.WaitExit(std::chrono::seconds(60)));
    EXPECT_FALSE(app.HasMessageBox());
    for (int t = 0; t < 12; ++t) {
        const std::wstring tile = game.Tile(t).substr(game.Background().size());
        EXPECT_EQ(ReadBytes(Extended(background + tile)), ExpectedTile(picture, t, kIdentity)) << t;
    }
    EXPECT_EQ(FolderEntries(background).size(), 12u);
}
