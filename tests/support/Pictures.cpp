/*
 * Builds picture files in memory, works out the tiles a conversion of them should give, and runs
 * the program on a picture. Bitmaps, icons and PNGs are put together byte by byte, while metafiles
 * are recorded by GDI and written to disk. ExpectedTile repeats the conversion arithmetic for one
 * tile, and CanvasFromTiles goes the other way, from tile files to a canvas. Both use the same
 * tile table, which cuts an 800x600 canvas into twelve pieces, so a change to the layout has to be
 * made there for both.
 */
#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <zlib.h>

#include "../unit/JpegSamples.h"
#include "TestHandles.h"
#include "core/LittleEndian.h"

namespace {

using le::Put16;
using le::Put32;

// A pixel is 0xRRGGBB. The channels come back as int so that sums in ExpectedTile can pass 255
// before they are clamped.
int R(std::uint32_t p) { return (p >> 16) & 0xFF; }
int G(std::uint32_t p) { return (p >> 8) & 0xFF; }
int B(std::uint32_t p) { return p & 0xFF; }

// Tiles run row by row, four to a row: tile 6 starts at (512, 256).
const int kTileLeft[12] = {0, 256, 512, 768, 0, 256, 512, 768, 0, 256, 512, 768};
const int kTileTop[12] = {0, 0, 0, 0, 256, 256, 256, 256, 512, 512, 512, 512};
// The last column takes what is left of the width, 800 - 768 = 32, and the last row below what is
// left of the height, 600 - 512 = 88.
int TileWidth(int i) { return i % 4 == 3 ? 32 : 256; }
int TileHeight(int i) { return i >= 8 ? 88 : 256; }

}  // namespace

std::vector<std::uint8_t> Bmp24(const Image& picture)
{
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets (15 + 3) /
    // 4 * 4 = 16.
    const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
    // Zero filling covers the row padding and the header fields not set below.
    std::vector<std::uint8_t> b(54 + stride * picture.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(picture.width));
    Put32(b, 22, static_cast<std::uint32_t>(picture.height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < picture.height; ++y) {
        // A positive height means the rows are stored bottom-up, so picture row 0 goes last.
        std::uint8_t* row = b.data() + 54 + stride * (picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            row[3 * x] = static_cast<std::uint8_t>(B(p));
            row[3 * x + 1] = static_cast<std::uint8_t>(G(p));
            row[3 * x + 2] = static_cast<std::uint8_t>(R(p));
        }
    }
    return b;
}

std::vector<std::uint8_t> JpegOf(const Image& picture, bool grey)
{
    // A grey JPEG takes the red channel as its sample, not a weighted mix of the three, and only
    // one byte is written per pixel then.
    return MakeJpeg(picture.width, picture.height, grey, 95, [&](int x, int y, std::uint8_t* out) {
        const std::uint32_t p = picture.At(x, y);
        out[0] = static_cast<std::uint8_t>(R(p));
        if (!grey) {
            out[1] = static_cast<std::uint8_t>(G(p));
            out[2] = static_cast<std::uint8_t>(B(p));
        }
    });
}

std::vector<std::uint8_t> IconBitmapOf(const Image& picture)
{
    const int w = picture.width, h = picture.height;
    // The mask has one bit per pixel and rows padded to 32 bits: a width of 33 gives 64 / 32 * 4 =
    // 8 bytes.
    const std::size_t maskStride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
    std::vector<std::uint8_t> b(40 + static_cast<std::size_t>(w) * h * 4 + maskStride * h, 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<std::uint32_t>(w));
    // The height field of an icon image counts the colour rows and the mask rows together, hence
    // twice the height.
    Put32(b, 8, static_cast<std::uint32_t>(2 * h));
    Put16(b, 12, 1);
    Put16(b, 14, 32);
    std::uint8_t* px = b.data() + 40;
    // px runs forward through the buffer while y runs from the bottom row up. Rows of four-byte
    // pixels need no padding, so px never has to skip.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x, px += 4) {
            const std::uint32_t p = picture.At(x, y);
            px[0] = static_cast<std::uint8_t>(B(p));
            px[1] = static_cast<std::uint8_t>(G(p));
            px[2] = static_cast<std::uint8_t>(R(p));
            px[3] = 0xFF;
        }
    return b;   // the AND mask stays zero: every pixel opaque
}

std::vector<std::uint8_t> IconFileOf(const std::vector<IconFileImage>& images)
{
    // The whole directory is reserved first, so from here on the size of b is the offset at which
    // the next image will land.
    std::vector<std::uint8_t> b(6 + 16 * images.size(), 0);
    Put16(b, 2, 1);
    Put16(b, 4, static_cast<std::uint32_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        // Narrowing to a byte is what turns 256 into 0.
        b[entry] = static_cast<std::uint8_t>(images[i].width);
        b[entry + 1] = static_cast<std::uint8_t>(images[i].height);
        Put16(b, entry + 4, 1);
        Put16(b, entry + 6, 32);
        Put32(b, entry + 8, static_cast<std::uint32_t>(images[i].bytes.size()));
        // The offset must be taken before the bytes are appended. With two images, the first of
        // 1000 bytes, the offsets are 6 + 32 = 38 and 1038.
        Put32(b, entry + 12, static_cast<std::uint32_t>(b.size()));
        b.insert(b.end(), images[i].bytes.begin(), images[i].bytes.end());
    }
    return b;
}

std::vector<std::uint8_t> IcoOf(const Image& picture)
{
    return IconFileOf({{picture.width, picture.height, IconBitmapOf(picture)}});
}

namespace {

// Appends length, type, data and checksum, numbers with the high byte first. The type must have at
// least four characters, and exactly four are copied.
void PutChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    // The checksum covers type and data but not the length, so its range begins after the length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), png.data() + start, static_cast<uInt>(png.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// Lays out each value as four bytes, high byte first: 800 becomes 00 00 03 20.
std::vector<std::uint8_t> BigEndian(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> b;
    for (std::uint32_t v : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
}

// A PNG whose header states width x height and RGBA at `depth` bits per
// channel, with the rows given already filtered.
std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height, int depth, const std::vector<std::uint8_t>& rows)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header = BigEndian({width, height});
    // After the depth come colour type 6 (RGBA) and zeros for compression, filter method and no
    // interlacing.
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    // compressBound gives the worst case. compress then sets packedSize to the length really used,
    // and the resize below drops the rest.
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is recorded
    // and the PNG is still returned.
    EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace

std::vector<std::uint8_t> Png16Of(const Image& picture)
{
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0);   // no filter
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            // Writing the byte twice scales 0..255 exactly onto 0..65535: 0x80 becomes 0x8080, and
            // the high byte alone gives the old value back.
            for (int v : {R(p), G(p), B(p), 0xFF})
                rows.insert(rows.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)});
        }
    }
    return Png(static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height), 16, rows);
}

std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height)
{
    // One filter byte and four bytes per pixel. The cap of 4096 pixels keeps the buffer at 16385
    // bytes or less, however large the claimed width is.
    std::vector<std::uint8_t> row(1 + 4 * static_cast<std::size_t>(std::min<std::uint32_t>(width, 4096)), 0);
    return Png(width, height, 8, row);
}

namespace {

void DrawFrame(HDC dc)
{
    const GdiObject red(CreateSolidBrush(RGB(255, 0, 0)));
    const GdiObject blue(CreateSolidBrush(RGB(0, 0, 255)));
    // FillRect leaves out the right and bottom edges, so columns 100 to 133 stay unpainted. The
    // right part starts at about two thirds of 200.
    RECT left{0, 0, 100, 100}, right{134, 0, 200, 100};
    FillRect(dc, &left, static_cast<HBRUSH>(red.get()));
    FillRect(dc, &right, static_cast<HBRUSH>(blue.get()));
}

}  // namespace

void MakeEmf(const std::wstring& path)
{
    const WindowDc ref(nullptr);
    // The frame in .01 mm, for 200x100 device pixels of the reference DC.
    const int mmX = GetDeviceCaps(ref.get(), HORZSIZE) * 100, mmY = GetDeviceCaps(ref.get(), VERTSIZE) * 100;
    const int pxX = GetDeviceCaps(ref.get(), HORZRES), pxY = GetDeviceCaps(ref.get(), VERTRES);
    // On a screen 508 mm and 1920 pixels wide this gives 200 * 50800 / 1920, rounded to 5292, or
    // 52.92 mm.
    RECT frame{0, 0, MulDiv(200, mmX, pxX), MulDiv(100, mmY, pxY)};
    HDC dc = CreateEnhMetaFileW(ref.get(), path.c_str(), &frame, nullptr);
    DrawFrame(dc);
    // Closing ends the recording and completes the file; it also returns a metafile handle, which
    // needs an owner.
    const EnhancedMetafile written(CloseEnhMetaFile(dc));
}

void MakeWmf(const std::wstring& path, bool placeable)
{
    // Without a file name the metafile is recorded in memory, so that a header can be put before
    // its bits.
    HDC dc = CreateMetaFileW(nullptr);
    // The extent is recorded too and lets a player scale the 200x100 drawing units to its own
    // output size.
    SetWindowExtEx(dc, 200, 100, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    DrawFrame(dc);
    const WindowsMetafile mf(CloseMetaFile(dc));
    // The first call, without a buffer, only asks for the size.
    const UINT size = GetMetaFileBitsEx(mf.get(), 0, nullptr);
    std::vector<std::uint8_t> bits(size);
    GetMetaFileBitsEx(mf.get(), size, bits.data());
    std::vector<std::uint8_t> file;
    if (placeable) {
        std::vector<std::uint8_t> h(22, 0);
        Put32(h, 0, 0x9AC6CDD7);
        Put16(h, 10, 200);   // bounding box right
        Put16(h, 12, 100);   // bottom
        Put16(h, 14, 96);    // units per inch
        // The checksum is the XOR of the ten 16-bit words before it, so it must be worked out
        // after all other fields are set.
        std::uint16_t sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= static_cast<std::uint16_t>(h[i] | h[i + 1] << 8);
        Put16(h, 20, sum);
        file = h;
    }
    file.insert(file.end(), bits.begin(), bits.end());
    WriteBytes(path, file);
}

Image Pattern(int width, int height)
{
    Image img(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Depends on x and y alone, so the same size gives the same picture every time. The
            // unsigned constants make the products wrap instead of overflowing as signed numbers.
            // The shift drops the lowest byte of the hash, and the mask keeps 24 bits.
            const std::uint32_t h = static_cast<std::uint32_t>(x * 73856093u ^ y * 19349663u) * 2654435761u;
            img.Row(y)[x] = (h >> 8) & 0xFFFFFF;
        }
    return img;
}

Image Stretched(const Image& picture, int width, int height)
{
    Image canvas(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.Row(y)[x] = picture.At(x * picture.width / width, y * picture.height / height);
    return canvas;
}

void WriteConfig(const GameFolder& game, const TileSettings& s, const std::string& extraLines)
{
    // The extra lines follow directly, so they belong to [Config] unless they open a section of
    // their own, and they must bring their own line ends.
    std::string text = "[Config]\r\nFlip=" + std::to_string(s.flip) + "\r\nColors=" + std::to_string(s.colors) +
                       "\r\nBrightness=" + std::to_string(s.brightness) +
                       "\r\nContrast=" + std::to_string(s.contrast) + "\r\n" + extraLines;
    WriteText(game.Config(), text);
}

// Returns an 18-byte TGA header followed by the pixels in blue, green, red order. Contrast is a
// divisor, so it must not be 0 with the default palette, nor 6 with any palette, since the tint is
// worked out for every pixel.
std::vector<std::uint8_t> ExpectedTile(const Image& canvas, int tile, const TileSettings& s)
{
    const int w = TileWidth(tile), h = TileHeight(tile);
    std::vector<std::uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0,
                                     static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                     static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0x18, 0x20};
    const int b = s.brightness, c = s.contrast;
    // Only the top is bounded, which is enough while brightness is not negative.
    auto clamp = [](int v) { return static_cast<std::uint8_t>(v > 255 ? 255 : v); };
    for (int i = 0; i < h; ++i) {
        // The rows are turned round within the tile, not across the canvas: without flip, tile 8
        // begins with canvas row 512 + 87 = 599.
        const int y = s.flip ? i : h - 1 - i;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = canvas.At(kTileLeft[tile] + x, kTileTop[tile] + y);
            // The tint uses red alone. Red 240 with contrast 1 and brightness 50 gives 240 / 5 +
            // 50 = 98, while the default palette gives 240 + 50 = 290, clamped to 255.
            const std::uint8_t tint = clamp(R(p) / (6 - c) + b), bb = static_cast<std::uint8_t>(b);
            std::uint8_t bgr[3];
            // Palette 1 copies red as grey and ignores brightness and contrast. Palettes 2, 3 and
            // 4 put the tint in red, green or blue and fill the other two channels with the
            // brightness.
            switch (s.colors) {
            case 1: bgr[0] = bgr[1] = bgr[2] = static_cast<std::uint8_t>(R(p)); break;
            case 2: bgr[0] = bb, bgr[1] = bb, bgr[2] = tint; break;
            case 3: bgr[0] = bb, bgr[1] = tint, bgr[2] = bb; break;
            case 4: bgr[0] = tint, bgr[1] = bb, bgr[2] = bb; break;
            default:
                bgr[0] = clamp(B(p) / c + b);
                bgr[1] = clamp(G(p) / c + b);
                bgr[2] = clamp(R(p) / c + b);
            }
            out.insert(out.end(), bgr, bgr + 3);
        }
    }
    return out;
}

Image CanvasFromTiles(const GameFolder& game)
{
    // This colour stays wherever a tile is not usable, so the gap shows up in a comparison.
    Image canvas(800, 600, 0xDEADBE);
    for (int t = 0; t < 12; ++t) {
        const std::vector<std::uint8_t> tga = ReadBytes(game.Tile(t));
        const int w = TileWidth(t), h = TileHeight(t);
        // A full 256x256 tile has 18 + 196608 = 196626 bytes; one of another length is left out.
        if (tga.size() != 18 + static_cast<std::size_t>(w) * h * 3)
            continue;
        const std::uint8_t* p = tga.data() + 18;
        // File rows are taken from the top down, which matches only tiles written with flip set.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, p += 3)
                canvas.Row(kTileTop[t] + y)[kTileLeft[t] + x] = PackRgb(p[2], p[1], p[0]);
    }
    return canvas;
}

std::vector<std::uint8_t> AllTiles(const GameFolder& game)
{
    std::vector<std::uint8_t> all;
    for (int t = 0; t < 12; ++t) {
        const auto tile = ReadBytes(game.Tile(t));
        all.insert(all.end(), tile.begin(), tile.end());
    }
    return all;
}

bool RunSetBg(const GameFolder& game, const std::wstring& picture)
{
    Velmora app;
    // The quotes keep a path with spaces together as one argument.
    app.Start(game, L"/setbg \"" + picture + L"\"");
    return app.ExpectExit(std::chrono::seconds(60));
}

FailedSetBg RunFailingSetBg(const GameFolder& game, const std::wstring& picture, const std::wstring& text)
{
    // Adds the picture's name to each failure recorded in this function.
    SCOPED_TRACE(Narrow(picture));
    FailedSetBg run;
    Velmora app;
    app.Start(game, L"/setbg \"" + picture + L"\"");
    MessageBoxInfo box;
    run.reported = WaitBox(app, {text}, box);
    // The run ends here with an empty status; the destructor of app then kills the program if it
    // still runs.
    if (!run.reported)
        return run;
    HWND main = app.MainWindow();
    // The status has to be read before the box is dismissed, to get the text shown while the
    // report is up.
    run.status = WindowText(FindChild(main, L"Static"));
    EXPECT_TRUE(Dismiss(box.window));
    ExpectStaysOpen(app, main);
    EXPECT_TRUE(app.Close());
    return run;
}

std::vector<std::wstring> BackgroundFiles(const GameFolder& game)
{
    return FolderEntries(game.Background(), Entries::FilesOnly);
}
