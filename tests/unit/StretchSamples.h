#pragma once
// Pictures, feeding and a reference for the stretch tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "decode/Image.h"

// Something like a photo: smooth gradients, a hard edge, fine texture and noise.
inline Image Photo(int w, int h, unsigned seed = 1)
{
    Image img(w, h, 0);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t noise = random();
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / std::max(1, w - 1));
            const std::uint32_t g = (x * 3 + y * 5) / 7 % 256 > 128 ? 220 : 30 + (noise & 31);
            const std::uint32_t b = ((x / 7 + y / 5) & 1 ? 200u : 40u) + ((noise >> 8) & 15);
            img.Row(y)[x] = PackRgb(r, g, b);
        }
    return img;
}

// The rows in a fixed, shuffled order.
inline std::vector<int> ShuffledRows(int h)
{
    std::vector<int> rows(static_cast<std::size_t>(h));
    std::iota(rows.begin(), rows.end(), 0);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
}

// Feeds `source` to `sink` as a decoder would, in a shuffled order, and
// finishes it.
inline bool Feed(RowSink& sink, const Image& source, Orientation orientation = Orientation())
{
    const bool started = orientation.IsIdentity() ? sink.Begin(source.width, source.height)
                                                  : sink.BeginTurned(source.width, source.height, orientation);
    if (!started)
        return false;
    for (int y : ShuffledRows(source.height))
        if (sink.Wants(y))
            sink.PutRow(y, source.Row(y));
    sink.Finish();
    return true;
}

// The picture as a viewer shows a photo stored as `stored` with Exif
// orientation `tag`, built from the turns the standard names.
inline Image MirrorLeftRight(const Image& in)
{
    Image out(in.width, in.height, 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            out.Row(y)[in.width - 1 - x] = in.At(x, y);
    return out;
}
inline Image TurnClockwise(const Image& in)
{
    Image out(in.height, in.width, 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            out.Row(x)[in.height - 1 - y] = in.At(x, y);
    return out;
}
inline Image ShowUpright(const Image& stored, int tag)
{
    switch (tag) {
    case 2: return MirrorLeftRight(stored);
    case 3: return TurnClockwise(TurnClockwise(stored));
    case 4: return TurnClockwise(TurnClockwise(MirrorLeftRight(stored)));          // mirrored top to bottom
    case 5: return TurnClockwise(TurnClockwise(TurnClockwise(MirrorLeftRight(stored))));
    case 6: return TurnClockwise(stored);
    case 7: return TurnClockwise(MirrorLeftRight(stored));
    case 8: return TurnClockwise(TurnClockwise(TurnClockwise(stored)));
    default: return stored;
    }
}

// The filter of one axis straight from its definition, in double precision:
// area averaging when the source is longer, bilinear with pixel centres at
// half-integers otherwise.
inline std::vector<std::pair<int, double>> ReferenceTaps(int s, int d, int i)
{
    std::vector<std::pair<int, double>> taps;
    if (s > d) {
        const double scale = static_cast<double>(s) / d, lo = i * scale, hi = (i + 1) * scale;
        for (int k = static_cast<int>(std::floor(lo)); k < s && k < hi; ++k)
            taps.emplace_back(k, (std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k))) / scale);
    } else {
        const double at = std::clamp((i + 0.5) * s / d - 0.5, 0.0, s - 1.0);
        const int k = static_cast<int>(std::floor(at));
        taps.emplace_back(k, 1 - (at - k));
        if (k + 1 < s)
            taps.emplace_back(k + 1, at - k);
    }
    return taps;
}

// Every channel of `source` stretched to w x h by ReferenceTaps, unrounded.
inline std::vector<double> ReferenceStretch(const Image& source, int w, int h)
{
    std::vector<double> across(static_cast<std::size_t>(w) * source.height * 3, 0.0);
    for (int x = 0; x < w; ++x) {
        const auto taps = ReferenceTaps(source.width, w, x);
        for (int y = 0; y < source.height; ++y)
            for (auto [k, weight] : taps)
                for (int c = 0; c < 3; ++c)
                    across[(static_cast<std::size_t>(y) * w + x) * 3 + c] +=
                        weight * ((source.At(k, y) >> (16 - 8 * c)) & 0xFF);
    }
    std::vector<double> out(static_cast<std::size_t>(w) * h * 3, 0.0);
    for (int y = 0; y < h; ++y)
        for (auto [k, weight] : ReferenceTaps(source.height, h, y))
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * 3; ++i)
                out[static_cast<std::size_t>(y) * w * 3 + i] += weight * across[static_cast<std::size_t>(k) * w * 3 + i];
    return out;
}

struct Difference {
    double mean = 0;
    int max = 0;
};

// Channel by channel, `image` against unrounded levels rounded.
inline Difference Compare(const Image& image, const std::vector<double>& levels)
{
    Difference d;
    double total = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double want = levels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c];
                const int got = static_cast<int>((image.At(x, y) >> (16 - 8 * c)) & 0xFF);
                const int diff = static_cast<int>(std::abs(got - std::lround(want)));
                total += diff;
                d.max = std::max(d.max, diff);
            }
    d.mean = total / (static_cast<double>(image.width) * image.height * 3);
    return d;
}

// Keeps the picture as stored and notes how the decoder started and ended it.
class Recorder final : public RowSink {
public:
    bool Begin(int width, int height) override
    {
        ++begun;
        return rows.Begin(width, height);
    }
    bool BeginTurned(int width, int height, Orientation o) override
    {
        ++begun;
        turned = true;
        orientation = o;
        return rows.Begin(width, height);
    }
    bool Wants(int y) const override { return rows.Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override { rows.PutRow(y, row); }
    void Finish() override { ++finished; }

    WholeImage rows{1 << 22};
    int begun = 0;
    int finished = 0;
    bool turned = false;
    Orientation orientation;
};
