#include "canvas/SmoothStretch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Keeps every sum within its type: a channel filtered along a row is at most
// 255 * total < 2^32, and a target sum at most 255 * total * total < 2^64.
constexpr std::int64_t kMaxLength = 1 << 23;

std::uint32_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
std::uint32_t Blue(std::uint32_t p) { return p & 0xFF; }

struct Sum {
    std::uint32_t red = 0, green = 0, blue = 0;
};

// The channels of `count` pixels added up, two pixels at a time in one 64-bit
// word: red and blue in 16-bit quarters, green in 32-bit halves, emptied
// every 256 pairs before a quarter can overflow.
Sum SumOf(const std::uint32_t* p, int count)
{
    Sum sum;
    int k = 0;
    while (k + 1 < count) {
        const int end = k + 2 * std::min((count - k) / 2, 256);
        std::uint64_t redBlue = 0, green = 0;
        for (; k < end; k += 2) {
            std::uint64_t two;
            std::memcpy(&two, p + k, sizeof two);
            redBlue += two & 0x00FF00FF00FF00FFull;
            green += two & 0x0000FF000000FF00ull;
        }
        sum.red += static_cast<std::uint32_t>(((redBlue >> 16) & 0xFFFF) + (redBlue >> 48));
        sum.blue += static_cast<std::uint32_t>((redBlue & 0xFFFF) + ((redBlue >> 32) & 0xFFFF));
        sum.green += static_cast<std::uint32_t>(((green & 0xFFFFFFFF) + (green >> 32)) >> 8);
    }
    if (k < count) {
        sum.red += Red(p[k]);
        sum.green += Green(p[k]);
        sum.blue += Blue(p[k]);
    }
    return sum;
}

}  // namespace

SmoothStretch::Filter SmoothStretch::AxisFilter(int sourceLength, int targetLength, bool reverse)
{
    const std::int64_t s = sourceLength, d = targetLength;
    Filter filter;
    filter.spans.reserve(static_cast<std::size_t>(targetLength));
    filter.total = static_cast<std::uint32_t>(s > d ? s : 2 * d);
    for (std::int64_t i = 0; i < d; ++i) {
        Span span{};
        if (s > d) {
            // In units of 1/D of a source pixel: the target pixel spans
            // [i * S, (i + 1) * S), source pixel k spans [k * D, (k + 1) * D).
            const std::int64_t lo = i * s, hi = lo + s;
            const std::int64_t first = lo / d, last = (hi - 1) / d;
            span.first = static_cast<int>(first);
            span.count = static_cast<int>(last - first + 1);
            span.firstWeight = static_cast<std::uint32_t>(std::min(hi, (first + 1) * d) - lo);
            span.lastWeight = static_cast<std::uint32_t>(hi - std::max(lo, last * d));
            span.innerWeight = static_cast<std::uint32_t>(d);
        } else {
            // In units of 1/(2D): the sample at ((2i + 1) * S - D) / (2 * D),
            // between pixels `first` and `first` + 1.
            const std::int64_t at = (2 * i + 1) * s - d, unit = 2 * d;
            const std::int64_t first = at <= 0 ? 0 : std::min(at / unit, s - 1);
            const std::int64_t rest = at <= 0 || first == s - 1 ? 0 : at % unit;
            span.first = static_cast<int>(first);
            span.count = rest ? 2 : 1;
            span.firstWeight = static_cast<std::uint32_t>(unit - rest);
            span.lastWeight = static_cast<std::uint32_t>(rest ? rest : unit);
        }
        if (reverse) {
            span.first = sourceLength - span.first - span.count;
            std::swap(span.firstWeight, span.lastWeight);
        }
        filter.spans.push_back(span);
    }
    return filter;
}

bool SmoothStretch::BeginTurned(int width, int height, Orientation orientation)
{
    sourceHeight_ = 0;
    if (width <= 0 || height <= 0 || target_.width <= 0 || target_.height <= 0 || width > kMaxLength ||
        height > kMaxLength || target_.width > kMaxLength || target_.height > kMaxLength)
        return false;
    transposed_ = orientation.transposed;
    lines_ = transposed_ ? target_.width : target_.height;
    length_ = transposed_ ? target_.height : target_.width;
    try {
        along_ = AxisFilter(width, length_, orientation.reverseX);
        // The filter across the rows, turned round: for each stored row, the
        // target lines it adds to.
        const Filter across = AxisFilter(height, lines_, orientation.reverseY);
        acrossTotal_ = across.total;
        firstTap_.assign(static_cast<std::size_t>(height) + 1, 0);
        for (const Span& span : across.spans)
            for (int k = 0; k < span.count; ++k)
                ++firstTap_[static_cast<std::size_t>(span.first + k) + 1];
        for (int y = 0; y < height; ++y)
            firstTap_[y + 1] += firstTap_[y];
        taps_.assign(static_cast<std::size_t>(firstTap_[height]), Tap{0, 0});
        std::vector<int> next(firstTap_.begin(), firstTap_.end() - 1);
        for (int j = 0; j < lines_; ++j) {
            const Span& span = across.spans[j];
            for (int k = 0; k < span.count; ++k) {
                const std::uint32_t weight =
                    k == 0 ? span.firstWeight : k == span.count - 1 ? span.lastWeight : span.innerWeight;
                taps_[next[span.first + k]++] = Tap{j, weight};
            }
        }
        line_.assign(static_cast<std::size_t>(length_) * 3, 0);
        lineWeight_.assign(static_cast<std::size_t>(lines_), 0);
        lineSums_.assign(static_cast<std::size_t>(lines_), nullptr);
        sums_.clear();
        sums_.reserve(static_cast<std::size_t>(lines_));
        spareSums_.clear();
        spareSums_.reserve(static_cast<std::size_t>(lines_));
        written_.assign(transposed_ ? 0 : static_cast<std::size_t>(lines_), false);
        rowsDone_ = 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
    sourceHeight_ = height;
    return true;
}

bool SmoothStretch::Wants(int y) const
{
    return y >= 0 && y < sourceHeight_ && firstTap_[y] < firstTap_[y + 1];
}

void SmoothStretch::PutRow(int y, const std::uint32_t* row)
{
    if (!Wants(y))
        return;
    std::uint32_t* out = line_.data();
    for (const Span& span : along_.spans) {
        const std::uint32_t* p = row + span.first;
        const std::uint32_t a = p[0], z = p[span.count - 1];
        std::uint32_t r = span.firstWeight * Red(a), g = span.firstWeight * Green(a), b = span.firstWeight * Blue(a);
        if (span.count > 1) {
            r += span.lastWeight * Red(z);
            g += span.lastWeight * Green(z);
            b += span.lastWeight * Blue(z);
        }
        if (span.count > 2) {
            const Sum inner = SumOf(p + 1, span.count - 2);
            r += span.innerWeight * inner.red;
            g += span.innerWeight * inner.green;
            b += span.innerWeight * inner.blue;
        }
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out += 3;
    }
    const std::size_t n = line_.size();
    const std::uint32_t* in = line_.data();
    for (int t = firstTap_[y]; t < firstTap_[y + 1]; ++t) {
        const Tap tap = taps_[t];
        std::uint64_t* sum = OpenLine(tap.line);
        if (!sum)
            continue;
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += static_cast<std::uint64_t>(tap.weight) * in[i];
        lineWeight_[tap.line] += tap.weight;
        if (lineWeight_[tap.line] == acrossTotal_)
            WriteLine(tap.line);
    }
}

// The sums of line j, fresh when it has none yet; null when there is no
// memory for them, and the row is then left out of the line.
std::uint64_t* SmoothStretch::OpenLine(int j)
{
    if (lineSums_[j])
        return lineSums_[j];
    if (spareSums_.empty()) {
        std::unique_ptr<std::uint64_t[]> fresh(new (std::nothrow) std::uint64_t[line_.size()]());
        if (!fresh)
            return nullptr;
        spareSums_.push_back(fresh.get());
        sums_.push_back(std::move(fresh));
    }
    lineSums_[j] = spareSums_.back();
    spareSums_.pop_back();
    return lineSums_[j];
}

// Writes line j as the mean of the rows added into it, and frees its sums.
void SmoothStretch::WriteLine(int j)
{
    std::uint64_t* sums = lineSums_[j];
    const std::uint64_t total = static_cast<std::uint64_t>(lineWeight_[j]) * along_.total;
    // sum / total rounded half up, that is (2 sum + total) / (2 total):
    // estimated in floating point, then put right.
    const double inverse = 1.0 / static_cast<double>(total);
    auto level = [&](std::uint64_t sum) {
        const std::uint64_t twice = 2 * sum + total, step = 2 * total;
        auto q = static_cast<std::uint64_t>(static_cast<double>(sum) * inverse + 0.5);
        if (q * step > twice)
            --q;
        else if ((q + 1) * step <= twice)
            ++q;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(q, 255));
    };
    const std::uint64_t* sum = sums;
    for (int i = 0; i < length_; ++i, sum += 3) {
        const std::uint32_t pixel = PackRgb(level(sum[0]), level(sum[1]), level(sum[2]));
        if (transposed_)
            target_.Row(i)[j] = pixel;
        else
            target_.Row(j)[i] = pixel;
    }
    if (!transposed_) {
        written_[static_cast<std::size_t>(j)] = true;
        while (rowsDone_ < lines_ && written_[static_cast<std::size_t>(rowsDone_)])
            ++rowsDone_;
    }
    std::fill(sums, sums + line_.size(), 0);
    spareSums_.push_back(sums);
    lineSums_[j] = nullptr;
}

void SmoothStretch::Finish()
{
    if (!sourceHeight_)
        return;
    for (int j = 0; j < lines_; ++j)
        if (lineSums_[j] && lineWeight_[j])
            WriteLine(j);
    sourceHeight_ = 0;
    lineSums_.assign(lineSums_.size(), nullptr);
    spareSums_.clear();
    sums_.clear();
}
