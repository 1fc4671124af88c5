// The pictures of `make demo`, made natively:
//   demo_images picture <out.jpg> [W H]      a sample landscape, 1280x960 unless
//       given: the scene follows the height, so a wider one shows more of it
//   demo_images montage <background> <out.png|out.jpg>
//       the twelve tiles put back together as the game shows them (it reads
//       the stored rows bottom-up, whatever the descriptor says); a .jpg name
//       gives a JPEG, small enough for the guide
//   demo_images hd-montage <resource folder> <out.png|out.jpg>
//       the HD tiles put together as HD_BackgroundLayout.txt lays them out
//   demo_images png <in.bmp> <out.png>       a 24-bit screenshot as PNG
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "game/TileTable.h"

namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // r, g, b; rows from the top
    std::uint8_t* At(int x, int y) { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    Put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

bool WritePng(const Rgb& image, const std::string& path)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = image.bytes.data() + static_cast<std::size_t>(y) * image.width * 3;
        raw.insert(raw.end(), row, row + image.width * 3);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(image.width));
    Put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

bool WriteJpeg(Rgb& image, const std::string& path, int quality)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = image.At(0, static_cast<int>(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(out) == 0;
}

int Picture(const std::string& path, int width = 1280, int height = 960)
{
    Rgb image{width, height, {}};
    image.bytes.resize(static_cast<std::size_t>(width) * height * 3u);
    // Lengths of the 1280x960 scene, in this picture's pixels; the sun keeps
    // its place from the right edge.
    const double k = height / 960.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double t = y / static_cast<double>(height);
            double r = 40 + 215 * t, g = 30 + 120 * t * t, b = 110 - 60 * t;
            double sun = std::hypot(x - (width - 400 * k), y - 520 * k) / k;
            if (sun < 120) {
                r = 255, g = 220 - sun * 0.6, b = 120;
            } else if (sun < 260) {
                double glow = (260 - sun) / 140.0;
                r += (255 - r) * glow * 0.6, g += (200 - g) * glow * 0.5;
            }
            double ridge = k * (700 + 60 * std::sin(x / (90.0 * k)) + 35 * std::sin(x / (23.0 * k) + 1.3));
            if (y > ridge) {
                double depth = (y - ridge) / (300.0 * k);
                r = 35 - 20 * depth, g = 25 - 15 * depth, b = 45 - 20 * depth;
            }
            std::uint8_t* p = image.At(x, y);
            p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
        }
    return WriteJpeg(image, path, 92) ? 0 : 1;
}

std::string Narrow(const wchar_t* name)
{
    std::string out;
    for (; *name; ++name)
        out += static_cast<char>(*name);
    return out;
}

// Puts a tile file on the canvas at (left, top), its stored rows bottom-up;
// false when it is missing, not a tile or does not fit.
bool PlaceTile(Rgb& canvas, const std::string& file, int left, int top)
{
    std::vector<std::uint8_t> tga = ReadFile(file);
    if (tga.size() < 18)
        return false;
    const std::size_t w = tga[12] + tga[13] * 256u, h = tga[14] + tga[15] * 256u;
    if (tga.size() < 18 + w * h * 3 || left < 0 || top < 0 || left + w > static_cast<std::size_t>(canvas.width) ||
        top + h > static_cast<std::size_t>(canvas.height))
        return false;
    for (std::size_t k = 0; k < h; ++k)
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* bgr = tga.data() + 18 + (k * w + x) * 3;
            std::uint8_t* p = canvas.At(left + static_cast<int>(x), top + static_cast<int>(h - 1 - k));
            p[0] = bgr[2], p[1] = bgr[1], p[2] = bgr[0];
        }
    return true;
}

int WritePicture(Rgb& canvas, const std::string& path)
{
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    return (jpeg ? WriteJpeg(canvas, path, 85) : WritePng(canvas, path)) ? 0 : 1;
}

int Montage(const std::string& folder, const std::string& path)
{
    Rgb canvas{kCanvasWidth, kCanvasHeight, {}};
    canvas.bytes.assign(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight * 3, 0);
    for (int i = 0; i < kTileCount; ++i) {
        const std::string file = folder + "/" + Narrow(TileNames[i]) + ".tga";
        if (!PlaceTile(canvas, file, TileRects[i].left, TileRects[i].top)) {
            std::cerr << "demo_images: " << file << " is missing or not a tile\n";
            return 1;
        }
    }
    return WritePicture(canvas, path);
}

int HdMontage(const std::string& resources, const std::string& path)
{
    std::istringstream layout(std::string([&] {
        const std::vector<std::uint8_t> bytes = ReadFile(resources + "/HD_BackgroundLayout.txt");
        return std::string(bytes.begin(), bytes.end());
    }()));
    std::string word;
    Rgb canvas;
    if (!(layout >> word) || word != "resolution" || !(layout >> canvas.width >> canvas.height) ||
        canvas.width <= 0 || canvas.height <= 0) {
        std::cerr << "demo_images: no HD layout in " << resources << "\n";
        return 1;
    }
    canvas.bytes.assign(static_cast<std::size_t>(canvas.width) * canvas.height * 3, 0);
    std::string tile, fit;
    int left = 0, top = 0;
    while (layout >> tile >> fit >> left >> top)
        if (!PlaceTile(canvas, resources + "/" + tile.substr(tile.find('/') + 1), left, top)) {
            std::cerr << "demo_images: " << tile << " is missing or not a tile\n";
            return 1;
        }
    return WritePicture(canvas, path);
}

int BmpToPng(const std::string& in, const std::string& path)
{
    std::vector<std::uint8_t> bmp = ReadFile(in);
    auto le32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | static_cast<std::uint32_t>(bmp[at + 3]) << 24);
    };
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M' || bmp[28] != 24)
        return 1;
    const std::int32_t offset = le32(10), width = le32(18), height = le32(22);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    if (width <= 0 || height <= 0 || bmp.size() < offset + stride * static_cast<std::size_t>(height))
        return 1;
    Rgb image{width, height, {}};
    image.bytes.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* bgr = bmp.data() + offset + (height - 1 - y) * stride + x * 3;
            std::uint8_t* p = image.At(x, y);
            p[0] = bgr[2], p[1] = bgr[1], p[2] = bgr[0];
        }
    return WritePng(image, path) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "picture" && argc == 3)
        return Picture(argv[2]);
    if (command == "picture" && argc == 5)
        return Picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "montage" && argc == 4)
        return Montage(argv[2], argv[3]);
    if (command == "hd-montage" && argc == 4)
        return HdMontage(argv[2], argv[3]);
    if (command == "png" && argc == 4)
        return BmpToPng(argv[2], argv[3]);
    std::cerr << "usage: demo_images picture <out.jpg> | montage <background folder> <out.png|out.jpg> | hd-montage <resource folder> <out.png|out.jpg> | png <in.bmp> <out.png>\n";
    return 2;
}
