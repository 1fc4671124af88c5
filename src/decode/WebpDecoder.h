#pragma once
#include <cstddef>
#include <cstdint>

#include "decode/Image.h"

// What a WebP picture may cost before it is refused: the same bounds as for
// a JPEG file. WebP's sides stop at 16383 (a lossless one's at 16384), so
// the memory bound is the one that counts: a lossy picture without alpha of
// up to about 64 million pixels passes, a lossless one or one with alpha of
// up to about 29 million; a 6000x4000 photograph needs 92 or 206 MiB.
struct WebpLimits {
    std::uint64_t maxMemory = 256ull * 1024 * 1024;
    std::uint64_t maxPixels = 16384ull * 16384;
};

enum class WebpResult {
    Ok,
    TooLarge,   // beyond the limits, refused before anything large is allocated
    Invalid,    // not a WebP picture, damaged or cut short, or an animation
};

// Decodes a still WebP picture (lossy, lossless, with or without alpha) held
// in memory with libwebp, as its own tools decode it (fancy upsampling of the
// colour planes), and hands its rows to the sink from the top down, with
// transparent pixels laid over white: each channel becomes
// (c * a + 255 * (255 - a) + 127) / 255. Only the rows the sink wants are
// converted; its Finish is called after the last row. A picture the sink
// refuses counts as too large. Nothing reaches the sink unless the whole
// picture decoded.
WebpResult DecodeWebp(const std::uint8_t* data, std::size_t size, RowSink& sink,
                      const WebpLimits& limits = WebpLimits());
