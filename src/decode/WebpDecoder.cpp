#include "decode/WebpDecoder.h"

#include <memory>

#include <webp/decode.h>

#include "decode/OverWhite.h"

namespace {

// What libwebp holds while it decodes, from the header alone, generously:
// the output picture, 4 bytes a pixel. A lossless bitstream keeps every pixel
// of the picture once more as it decodes (its back references may reach any
// earlier pixel), 4 bytes a pixel, besides its subsampled entropy image; a
// lossy one with alpha keeps the alpha plane, and decodes it (a lossless
// bitstream itself) with up to 4 bytes a pixel more. So 5 bytes a pixel are
// added for either, nothing for a lossy picture without alpha; besides, rows
// of each stage for the whole width. A header that does not say how the
// picture is coded is taken as the costliest kind.
std::uint64_t NeededMemory(const WebPBitstreamFeatures& features)
{
    const std::uint64_t width = static_cast<std::uint64_t>(features.width);
    const std::uint64_t pixels = width * static_cast<std::uint64_t>(features.height);
    const bool plainLossy = features.format == 1 && !features.has_alpha;
    return pixels * (plainLossy ? 4 : 9) + width * 256 + 64 * 1024;
}

struct FreeOutput {
    void operator()(WebPDecBuffer* output) const { WebPFreeDecBuffer(output); }
};

}  // namespace

// libwebp hands out nothing before the whole picture is decoded into one
// output buffer: its incremental decoder can tell which rows are done, but
// they still land in a buffer of the whole picture's size, and a lossless
// bitstream is decoded into a whole picture of its own anyway. So the
// picture is held at full size, 4 bytes a pixel, and the memory bound above
// is checked against the header's dimensions before libwebp allocates it.
WebpResult DecodeWebp(const std::uint8_t* data, std::size_t size, RowSink& sink, const WebpLimits& limits)
{
    WebPDecoderConfig config;
    if (!data || !WebPInitDecoderConfig(&config))
        return WebpResult::Invalid;
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK || config.input.has_animation)
        return WebpResult::Invalid;
    const WebPBitstreamFeatures& features = config.input;
    if (features.width <= 0 || features.height <= 0)
        return WebpResult::Invalid;
    const std::uint64_t pixels = static_cast<std::uint64_t>(features.width) * static_cast<std::uint64_t>(features.height);
    if (pixels > limits.maxPixels || NeededMemory(features) > limits.maxMemory)
        return WebpResult::TooLarge;

    // Little-endian blue, green, red, alpha: the layout of the program's pixels.
    config.output.colorspace = MODE_BGRA;
    const VP8StatusCode status = WebPDecode(data, size, &config);
    const std::unique_ptr<WebPDecBuffer, FreeOutput> output(&config.output);
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        return WebpResult::TooLarge;
    if (status != VP8_STATUS_OK)
        return WebpResult::Invalid;
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    const int width = config.output.width, height = config.output.height;
    if (!sink.Begin(width, height))
        return WebpResult::TooLarge;
    std::unique_ptr<std::uint32_t[]> row(new std::uint32_t[static_cast<std::size_t>(width)]);
    for (int y = 0; y < height; ++y) {
        if (!sink.Wants(y))
            continue;
        BgraRowOverWhite(rgba.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.stride), width,
                         row.get());
        sink.PutRow(y, row.get());
    }
    sink.Finish();
    return WebpResult::Ok;
}
