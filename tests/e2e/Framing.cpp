/*
 * Runs generated pictures through the program's background conversion and checks the pixels of the
 * tiles it writes. Each case puts a picture and a config into a game folder, converts, joins the
 * tiles back into one canvas and compares that with the colour expected at each place. The config
 * has to be in place before the run, and the tiles are read only after it succeeds.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "Driver.h"
#include "Pictures.h"
#include "game/HdLayout.h"

namespace {

// The HD canvas read back from its tiles, written with kIdentity (rows from
// the top), where HdTiles places them.
Image HdCanvasFromTiles(const GameFolder& game, CanvasSize size)
{
    // The filler stays wherever no tile is placed, so a missing tile shows up as a wrong pixel.
    Image canvas(size.width, size.height, 0xDEADBE);
    for (const HdTile& tile : HdTiles(size)) {
        const std::vector<std::uint8_t> tga = ReadBytes(game.Background() + tile.name + L".tga");
        // 18 header bytes and 3 per pixel: a 256x256 tile takes 196626. Skipping other sizes keeps
        // the reads below inside the buffer.
        if (tga.size() != 18 + static_cast<std::size_t>(tile.width) * tile.height * 3)
            continue;
        const std::uint8_t* p = tga.data() + 18;
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x, p += 3)
                canvas.Row(tile.top + y)[tile.left + x] = PackRgb(p[2], p[1], p[0]);
    }
    return canvas;
}

using PixelOf = std::function<std::uint32_t(int x, int y)>;

// A mismatch ends only this function: a canvas reports one pixel, and the caller goes on to its
// next check.
void ExpectCanvas(const Image& canvas, const PixelOf& want, const std::string& what)
{
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            ASSERT_EQ(canvas.At(x, y), want(x, y)) << what << " at " << x << "," << y;
}

constexpr CanvasSize kHd{1600, 600};
// The setting holds red in its low byte, hence red 0x11 and blue 0x33.
const std::uint32_t kBar = PackRgb(0x11, 0x22, 0x33);  // FitColor=0x332211

}  // namespace

// A picture twice as wide as the classic canvas and one twice as tall, each
// through every framing and anchor, onto the classic canvas and an HD canvas
// of 1600x600, where each source pixel's place can be worked out exactly.
TEST(Framing, EveryFramingAndAnchorGivesTheExpectedTiles)
{
    const Image wide = Pattern(1600, 600);
    const Image tall = Pattern(800, 1200);
    struct Case {
        const char* name;
        const Image& picture;
        std::string config;
        PixelOf classic;
        PixelOf hd;
    };
    // The inner lambda outlives this call, so it copies its captures; `inside` gets coordinates
    // counted from the picture's corner, not the canvas's.
    const auto bars = [](int left, int top, int width, int height, PixelOf inside) -> PixelOf {
        return [=](int x, int y) {
            const bool in = x >= left && x < left + width && y >= top && y < top + height;
            return in ? inside(x - left, y - top) : kBar;
        };
    };
    // Fill on the classic canvas leaves 1600 - 800 = 800 spare columns of the wide picture:
    // centred skips 400, CropX=25 skips 200. On the HD canvas the tall picture doubles to
    // 1600x2400, so 1800 rows are spare, or 900 source rows: centred starts at row 450, the bottom
    // at 900. Fit halves it to 400x600, with bars of 600 either side. Halving takes every second
    // pixel, with no averaging.
    const Case cases[] = {
        {"wide, stretch", wide, "Framing=0\r\n", [&](int x, int y) { return wide.At(2 * x, y); },
         [&](int x, int y) { return wide.At(x, y); }},
        {"wide, fill centred", wide, "Framing=1\r\n", [&](int x, int y) { return wide.At(400 + x, y); },
         [&](int x, int y) { return wide.At(x, y); }},
        {"wide, fill at the left", wide, "Framing=1\r\nCropX=0\r\n", [&](int x, int y) { return wide.At(x, y); },
         [&](int x, int y) { return wide.At(x, y); }},
        {"wide, fill at the right", wide, "Framing=1\r\nCropX=100\r\n",
         [&](int x, int y) { return wide.At(800 + x, y); }, [&](int x, int y) { return wide.At(x, y); }},
        {"wide, fill a quarter in", wide, "Framing=1\r\nCropX=25\r\n",
         [&](int x, int y) { return wide.At(200 + x, y); }, [&](int x, int y) { return wide.At(x, y); }},
        {"wide, an earlier KeepAspect", wide, "KeepAspect=1\r\n", [&](int x, int y) { return wide.At(400 + x, y); },
         [&](int x, int y) { return wide.At(x, y); }},
        {"wide, fit", wide, "Framing=2\r\nFitColor=0x332211\r\n",
         bars(0, 150, 800, 300, [&](int x, int y) { return wide.At(2 * x, 2 * y); }),
         [&](int x, int y) { return wide.At(x, y); }},
        {"tall, stretch", tall, "Framing=0\r\n", [&](int x, int y) { return tall.At(x, 2 * y); },
         [&](int x, int y) { return tall.At(x / 2, 2 * y); }},
        {"tall, fill at the top", tall, "Framing=1\r\nCropY=0\r\n", [&](int x, int y) { return tall.At(x, y); },
         [&](int x, int y) { return tall.At(x / 2, y / 2); }},
        {"tall, fill at the bottom", tall, "Framing=1\r\nCropY=100\r\n",
         [&](int x, int y) { return tall.At(x, 600 + y); }, [&](int x, int y) { return tall.At(x / 2, 900 + y / 2); }},
        {"tall, fill centred", tall, "Framing=1\r\n", [&](int x, int y) { return tall.At(x, 300 + y); },
         [&](int x, int y) { return tall.At(x / 2, 450 + y / 2); }},
        {"tall, fit", tall, "Framing=2\r\nFitColor=0x332211\r\n",
         bars(200, 0, 400, 600, [&](int x, int y) { return tall.At(2 * x, 2 * y); }),
         bars(600, 0, 400, 600, [&](int x, int y) { return tall.At(2 * x, 2 * y); })},
    };
    GameFolder game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = game.Root() + L"picture.bmp";
        WriteBytes(path, Bmp24(c.picture));
        WriteConfig(game, kIdentity, c.config + "HdBackground=1\r\nHdWidth=1600\r\nHdHeight=600\r\n");
        ASSERT_TRUE(RunSetBg(game, path));
        ExpectCanvas(CanvasFromTiles(game), c.classic, std::string(c.name) + ", classic");
        ExpectCanvas(HdCanvasFromTiles(game, kHd), c.hd, std::string(c.name) + ", HD");
    }
}

// Icons keep their own size in the top-left corner whatever the framing, and
// the rest stays white: no bars, no cut.
TEST(Framing, IconsKeepTheirPlaceWhateverTheFraming)
{
    const Image icon = Pattern(32, 32);
    GameFolder game;
    const std::wstring path = game.Root() + L"icon.ico";
    WriteBytes(path, IcoOf(icon));
    for (const char* framing : {"Framing=1\r\nCropX=0\r\n", "Framing=2\r\nFitColor=0x332211\r\n"}) {
        SCOPED_TRACE(framing);
        WriteConfig(game, kIdentity, framing);
        ASSERT_TRUE(RunSetBg(game, path));
        // The bounds test comes first, so the icon is read only within its 32x32 pixels.
        ExpectCanvas(CanvasFromTiles(game), [&](int x, int y) { return x < 32 && y < 32 ? icon.At(x, y) : kWhite; },
                     framing);
    }
}
