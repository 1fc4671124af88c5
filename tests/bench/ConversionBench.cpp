// Conversion of large JPEG pictures against libjpeg's own decoding time, and
// the memory the conversion needs above the idle process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <malloc.h>

#include <jpeglib.h>

#include "../unit/JpegSamples.h"
#include "decode/BmpCodec.h"
#include "canvas/CanvasStretch.h"
#include "tiles/GameView.h"
#include "decode/jpeg/JpegDecoder.h"
#include "tiles/TgaEncoder.h"
#include "game/TileTable.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Returns freed memory to the system, resets the peak to the current
// resident size and returns that size.
long ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS:");
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program's road without the window: decode into the canvas, then every
// tile through its hand-over bitmap into its TGA bytes.
std::size_t Convert(const std::vector<std::uint8_t>& jpeg, const StretchOptions& options)
{
    Image canvas(kCanvasWidth, kCanvasHeight, kWhite);
    CanvasStretch stretch(canvas, options);
    MemoryStream stream(jpeg.data(), jpeg.size());
    if (DecodeJpeg(stream, stretch, JpegLimits(), ExifTurn::Apply) != 0)
        std::abort();
    std::size_t total = 0;
    for (int i = 0; i < kTileCount; ++i) {
        const TileRect& r = TileRects[i];
        Image tile(r.Width(), r.Height(), 0);
        for (int y = 0; y < tile.height; ++y)
            std::copy(canvas.Row(r.top + y) + r.left, canvas.Row(r.top + y) + r.right, tile.Row(y));
        const auto bmp = EncodeBmp(tile.pixels.data(), tile.width, tile.height);
        WholeImage back(1 << 20);
        if (!DecodeBmp(bmp.data(), bmp.size(), back))
            std::abort();
        total += EncodeTgaTile(back.image.pixels.data(), back.image.width, back.image.height, false, 4, 50, 3).size();
    }
    return total;
}

// The settings dialog's preview: the photo read once, reduced as the dialog
// keeps it, and the two views drawn from that copy (the classic one and a
// 16:9 HD one, at the dialog's size at 96 DPI) through the stretch, the
// framing and the palette; the caption is the window layer's.
Image KeepForPreview(const std::vector<std::uint8_t>& jpeg)
{
    ReducedCopy copy(640, 480, 1280, 1280);
    MemoryStream stream(jpeg.data(), jpeg.size());
    if (DecodeJpeg(stream, copy, JpegLimits(), ExifTurn::Apply) != 0)
        std::abort();
    return std::move(copy.image);
}

std::size_t DrawPreviewViews(const Image& kept, const StretchOptions& options)
{
    std::size_t total = 0;
    for (auto [w, h, full] : {std::tuple{243, 182, 600}, std::tuple{206, 116, 1080}}) {
        Image view(w, h, kWhite);
        CanvasStretch stretch(view, options);
        ReplayRows(kept, stretch);
        ShowAsGame(view, TileRowEdges(h, full), false, 4, 50, 3);
        total += view.pixels.size();
    }
    return total;
}

// libjpeg alone with the same settings.
void DecodeOnly(const std::vector<std::uint8_t>& jpeg)
{
    LibjpegRgbRows(jpeg.data(), jpeg.size(), [](const std::uint8_t*, int) {});
}

template <typename F>
void Measure(F work, double& seconds, long& peakKiB)
{
    seconds = 1e9;
    peakKiB = 0;
    for (int run = 0; run < 5; ++run) {
        const long idle = ResetPeak();
        const auto start = Clock::now();
        work();
        seconds = std::min(seconds, Seconds(Clock::now() - start));
        peakKiB = std::max(peakKiB, StatusKiB("VmHWM:") - idle);
    }
}

// Smooth gradients with a fine texture, so the file is photo-sized; with a
// restart marker at every row of MCUs as well, as cameras write them.
std::vector<std::uint8_t> SamplePhoto(int w, int h, bool restarts = false)
{
    return MakeJpeg(
        w, h, false, 90,
        [&](int x, int y, std::uint8_t* rgb) {
            rgb[0] = static_cast<std::uint8_t>(x * 255 / w);
            rgb[1] = static_cast<std::uint8_t>(y * 255 / h);
            rgb[2] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x * y));
        },
        false, [&](jpeg_compress_struct& cinfo) { cinfo.restart_in_rows = restarts ? 1 : 0; });
}

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// `velmora_bench --write-samples DIR` writes the pictures the whole-process
// measurement converts, and nothing else: photos, and files crafted to hold
// far more scan data than their pictures need.
int WriteSamples(const std::string& folder)
{
    for (auto [w, h] : {std::pair{800, 600}, std::pair{6000, 4000}})
        Save(folder + "/photo-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg", SamplePhoto(w, h));
    Save(folder + "/photo-6000x4000-restarts.jpg", SamplePhoto(6000, 4000, true));
    Save(folder + "/crafted-2000x1008-444-40MiB.jpg", CraftedJpeg(2000, 1008, 1, 1, 40u << 20));
    Save(folder + "/crafted-3000x2000-420-60MiB.jpg", CraftedJpeg(3000, 2000, 2, 2, 60u << 20));
    Save(folder + "/crafted-2000x1008-444-40MiB-restarts.jpg", CraftedJpeg(2000, 1008, 1, 1, 40u << 20, 250));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-samples")
        return WriteSamples(argv[2]);

    const struct {
        int w, h;
    } sizes[] = {{800, 600}, {4000, 3000}, {6000, 4000}};
    std::printf("%-17s %9s %10s %12s %7s %10s %10s\n", "picture", "jpeg KiB", "convert s", "decode-only s",
                "ratio", "peak KiB", "decode KiB");
    for (auto s : sizes) {
        const auto jpeg = SamplePhoto(s.w, s.h);
        double decode = 0;
        long decodePeak = 0;
        Measure([&] { DecodeOnly(jpeg); }, decode, decodePeak);
        // As today, then with smoothing (area averaging) and kept proportions.
        for (StretchOptions options : {StretchOptions{false, kStretch}, StretchOptions{true, kFill}}) {
            double convert = 0;
            long convertPeak = 0;
            std::size_t bytes = 0;
            Measure([&] { bytes = Convert(jpeg, options); }, convert, convertPeak);
            if (bytes != 18 * 12 + 800 * 600 * 3)
                return 1;
            char name[32];
            std::snprintf(name, sizeof name, "%dx%d%s", s.w, s.h, options.smooth ? " smooth" : "");
            std::printf("%-17s %9zu %10.3f %12.3f %7.2f %10ld %10ld\n", name, jpeg.size() / 1024, convert, decode,
                        convert / decode, convertPeak, decodePeak);
        }
    }

    // The preview of the large photo: the first showing against libjpeg's
    // decode-only time of the file, and a redraw after a change of a control
    // against the 30 ms it may take, with smoothing and in fill.
    const auto photo = SamplePhoto(6000, 4000);
    double decode = 0, first = 0, redraw = 0;
    long decodePeak = 0, firstPeak = 0, redrawPeak = 0;
    const StretchOptions previewOptions{true, kFill};
    Measure([&] { DecodeOnly(photo); }, decode, decodePeak);
    Measure([&] { DrawPreviewViews(KeepForPreview(photo), previewOptions); }, first, firstPeak);
    const Image kept = KeepForPreview(photo);
    Measure([&] { DrawPreviewViews(kept, previewOptions); }, redraw, redrawPeak);
    std::printf("%-17s %9zu %10.3f %12.3f %7.2f %10ld %10ld\n", "preview first", photo.size() / 1024, first, decode,
                first / decode, firstPeak, decodePeak);
    std::printf("%-17s %9s %10.3f %12.3f %7.2f %10ld %10s\n", "preview redraw", "", redraw, 0.030, redraw / 0.030,
                redrawPeak, "(30 ms)");
    return 0;
}
