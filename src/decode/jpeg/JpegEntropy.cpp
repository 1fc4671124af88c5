#include "decode/jpeg/JpegEntropy.h"

#include <algorithm>
#include <cstring>

#include "threads/WorkerPool.h"

bool HuffmanTable::Build(const std::uint8_t* bits, const std::uint8_t* values, bool dc)
{
    // Code lengths in symbol order, then the canonical codes, refusing a
    // table whose codes overflow their length (as libjpeg does).
    int lengths[257];
    unsigned codes[257];
    int count = 0;
    for (int length = 1; length <= 16; ++length) {
        if (count + bits[length] > 256)
            return false;
        for (int i = 0; i < bits[length]; ++i)
            lengths[count++] = length;
    }
    lengths[count] = 0;
    unsigned code = 0;
    int size = lengths[0];
    for (int p = 0; lengths[p] != 0;) {
        while (lengths[p] == size)
            codes[p++] = code++;
        if (code >= (1u << size))
            return false;
        code <<= 1;
        ++size;
    }
    if (dc)
        for (int i = 0; i < count; ++i)
            if (values[i] > 15)
                return false;

    std::memset(lookup_, 0, sizeof lookup_);
    std::memset(skip_, 0, sizeof skip_);
    for (int p = 0, length = 1; length <= 16; ++length) {
        if (bits[length] == 0) {
            maxCode_[length] = -1;
            continue;
        }
        valueOffset_[length] = p - static_cast<std::int32_t>(codes[p]);
        for (int i = 0; i < bits[length]; ++i, ++p) {
            if (length <= kLookahead) {
                const unsigned first = codes[p] << (kLookahead - length);
                for (unsigned fill = 0; fill < (1u << (kLookahead - length)); ++fill)
                    lookup_[first + fill] = static_cast<std::uint16_t>(length << 8 | values[p]);
            }
            if (length <= kSkipBits && !dc) {
                const unsigned first = codes[p] << (kSkipBits - length);
                const auto entry = static_cast<std::uint16_t>(AdvanceOf(values[p]) << 5 | (length + (values[p] & 15)));
                for (unsigned fill = 0; fill < (1u << (kSkipBits - length)); ++fill)
                    skip_[first + fill] = entry;
            }
        }
        maxCode_[length] = static_cast<std::int32_t>(codes[p - 1]);
    }
    std::memcpy(values_, values, 256);
    return true;
}

namespace {

// The first 0xFF byte in [p, p + n), or n; eight bytes at a time, as scan
// data hold few of them.
std::size_t FindFF(const std::uint8_t* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (HasByteFF(word))
            break;
    }
    for (; i < n; ++i)
        if (p[i] == 0xFF)
            return i;
    return n;
}

// The first marker (see UnstuffScanData) that begins in [from, to) of the
// `size` bytes of `d`, or `size`. Reads the byte after `to` as well.
std::size_t FirstMarker(const std::uint8_t* d, std::size_t from, std::size_t to, std::size_t size)
{
    for (std::size_t r = from; r < to;) {
        const std::size_t j = r + FindFF(d + r, to - r);
        if (j == to)
            break;
        if (j + 1 == size || d[j + 1] != 0)
            return j;
        r = j + 2;
    }
    return size;
}

// Before the first marker every 0xFF begins a pair with the zero byte after
// it: [from, to) is unstuffed in place to `at`, the first byte skipped when
// it is the second of a pair begun before `from`, and a pair begun at its
// last byte ends past it. Returns the bytes kept.
std::size_t UnstuffPart(std::uint8_t* d, std::size_t at, std::size_t from, std::size_t to)
{
    std::size_t w = at, r = from;
    while (r < to) {
        const std::size_t j = r + FindFF(d + r, to - r);
        if (w != r)
            std::memmove(d + w, d + r, j - r);
        w += j - r;
        if (j == to)
            break;
        d[w++] = 0xFF;
        r = j + 2;
    }
    return w - at;
}

// 64 bits from `bit` on, the first one highest; the 57 highest are the data's.
std::uint64_t Peek(const std::uint8_t* data, std::uint64_t bit)
{
    std::uint64_t word;
    std::memcpy(&word, data + (bit >> 3), sizeof word);
    return __builtin_bswap64(word) << (bit & 7);
}

int Extend(std::uint32_t bits, int size)
{
    return bits < (1u << (size - 1)) ? static_cast<int>(bits) - (1 << size) + 1 : static_cast<int>(bits);
}

enum class Step { Ok, BadCode, PastEnd };

// One MCU from `bit`, as libjpeg reads it: a block's DC difference, then its
// AC codes until the end of the block. Each block begins before the end of
// the data and reads at most 64 codes of 31 bits, within the padding.
Step ReadMcu(const McuLayout& layout, const std::uint8_t* data, std::uint64_t end, std::uint64_t& bit,
             std::int32_t dc[3])
{
    for (int b = 0; b < layout.blocks; ++b) {
        if (bit > end)
            return Step::PastEnd;
        std::uint64_t peek = Peek(data, bit);
        int symbol = 0;
        int length = layout.dc[b]->Decode(peek, symbol);
        if (length == 0)
            return Step::BadCode;
        int difference = 0;
        if (symbol != 0)
            difference = Extend(static_cast<std::uint32_t>((peek << length) >> (64 - symbol)), symbol);
        bit += static_cast<unsigned>(length + symbol);
        std::int32_t& value = dc[layout.component[b]];
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(difference));
        const HuffmanTable& ac = *layout.ac[b];
        for (int k = 1; k < 64;) {
            int bits = 0, advance = 0;
            if (!ac.SkipAc(Peek(data, bit), bits, advance))
                return Step::BadCode;
            bit += static_cast<unsigned>(bits);
            if (advance == 0)
                break;
            k += advance;
        }
    }
    return bit > end ? Step::PastEnd : Step::Ok;
}

// One reader's part: the MCU starts it found from `begin` on, the first of
// them `begin` itself. A reader that meets a code no table has begins a new
// run one bit after the start of the MCU it failed in; `runs` holds where in
// `starts` each run after the first begins, as counts and DC values begin
// again with each run.
struct Part {
    std::uint64_t begin;
    std::uint64_t end;            // where the next part begins
    std::vector<McuStart> starts;
    std::vector<McuStart> onward; // read on past the end while the part before
                                  // reads `starts`, which must not move then
    std::vector<std::size_t> runs;
    bool found = true;            // whether a start was found
    std::size_t meetsAt = 0;      // its start that the next part also found,
    std::size_t nextMeetsAt = 0;  // and that start's place in the next part

    // Where the run holding `starts[from]` ends.
    std::size_t RunEnd(std::size_t from) const
    {
        const auto next = std::upper_bound(runs.begin(), runs.end(), from);
        return next == runs.end() ? starts.size() : *next;
    }
};

// Reads a part from its beginning to its end (the last part: to the end of
// the data). The first part begins where the data do, so its reading is the
// true one, and a fault there ends it. Any other may begin inside a code;
// its reading becomes the true one at the first MCU start it shares with
// it, and a code no table has before then starts a new run, a bounded
// number of times.
void ReadPart(const McuLayout& layout, const std::uint8_t* data, std::uint64_t dataEnd, bool first, bool last,
              Part& part)
{
    constexpr std::size_t kMaxRuns = 64;
    std::uint64_t bit = part.begin;
    std::int32_t dc[3] = {0, 0, 0};
    while (true) {
        part.starts.push_back({bit, {dc[0], dc[1], dc[2]}});
        if (!last && bit >= part.end)
            return;
        const Step step = ReadMcu(layout, data, dataEnd, bit, dc);
        if (step == Step::Ok)
            continue;
        if (step == Step::PastEnd || first)
            return;
        if (part.runs.size() == kMaxRuns) {
            part.found = false;
            return;
        }
        part.runs.push_back(part.starts.size());
        bit = part.starts.back().bit + 1;
        dc[0] = dc[1] = dc[2] = 0;
    }
}

// Reads on past a part's end until an MCU starts where one of the next
// part's starts is: from there on both read the same codes.
void MeetNext(const McuLayout& layout, const std::uint8_t* data, std::uint64_t dataEnd, Part& part,
              const Part& next)
{
    part.found = false;
    if (part.starts.empty() || next.starts.empty())
        return;
    std::uint64_t bit = part.starts.back().bit;
    std::int32_t dc[3];
    std::memcpy(dc, part.starts.back().dc, sizeof dc);
    std::size_t j = 0;
    while (true) {
        while (j < next.starts.size() && next.starts[j].bit < bit)
            ++j;
        if (j == next.starts.size())
            return;
        if (next.starts[j].bit == bit) {
            part.found = true;
            part.meetsAt = part.starts.size() + part.onward.size() - 1;
            part.nextMeetsAt = j;
            return;
        }
        if (ReadMcu(layout, data, dataEnd, bit, dc) != Step::Ok)
            return;
        part.onward.push_back({bit, {dc[0], dc[1], dc[2]}});
    }
}

}  // namespace

Unstuffed UnstuffScanData(std::uint8_t* data, std::size_t size, WorkerPool& pool, std::size_t minPart)
{
    const std::size_t parts = std::clamp<std::size_t>(size / std::max<std::size_t>(minPart, 1), 1,
                                                      static_cast<std::size_t>(std::max(pool.Threads(), 1)) * 2);
    if (parts < 3) {
        const std::size_t marker = FirstMarker(data, 0, size, size);
        return {UnstuffPart(data, 0, 0, marker), marker};
    }
    std::vector<std::size_t> begin(parts + 1);
    for (std::size_t i = 0; i <= parts; ++i)
        begin[i] = size / parts * i + std::min(i, size % parts);
    // Where the first marker begins, each part looked at alone; none of them
    // writes yet, as the data from the marker on stay as they were.
    std::vector<std::size_t> markers(parts);
    pool.ForEach(static_cast<int>(parts), [&](int i) {
        const std::size_t p = static_cast<std::size_t>(i);
        markers[p] = FirstMarker(data, begin[p], begin[p + 1], size);
    });
    const std::size_t marker = *std::min_element(markers.begin(), markers.end());
    // Each part before it unstuffed in place, then moved down in order.
    // Whether a part begins with the zero byte of a pair begun in the part
    // before is read first: once the parts write, the byte before a part
    // may have been written over.
    std::vector<std::size_t> from(parts), kept(parts, 0);
    for (std::size_t p = 0; p < parts; ++p)
        from[p] = begin[p] + (p > 0 && begin[p] < marker && data[begin[p] - 1] == 0xFF ? 1 : 0);
    pool.ForEach(static_cast<int>(parts), [&](int i) {
        const std::size_t p = static_cast<std::size_t>(i);
        if (begin[p] < marker)
            kept[p] = UnstuffPart(data, begin[p], from[p], std::min(begin[p + 1], marker));
    });
    std::size_t length = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        if (length != begin[p] && kept[p] > 0)
            std::memmove(data + length, data + begin[p], kept[p]);
        length += kept[p];
    }
    return {length, marker};
}

bool FindMcuStarts(const std::uint8_t* data, std::size_t size, const McuLayout& layout, std::uint64_t count,
                   std::uint64_t step, int partCount, WorkerPool& pool, std::vector<McuStart>& starts)
{
    starts.clear();
    if (layout.blocks < 1 || layout.blocks > McuLayout::kMaxBlocks || step == 0 || count == 0 || count % step != 0)
        return false;
    const std::uint64_t dataEnd = static_cast<std::uint64_t>(size) * 8;
    // Parts of at least 16 KiB each.
    const int n = static_cast<int>(std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(partCount, 1)), size / 16384)));
    std::vector<Part> parts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        parts[i].begin = static_cast<std::uint64_t>(size) * i / n * 8;
        parts[i].end = i + 1 < n ? static_cast<std::uint64_t>(size) * (i + 1) / n * 8 : dataEnd;
    }
    pool.ForEach(n, [&](int i) { ReadPart(layout, data, dataEnd, i == 0, i + 1 == n, parts[i]); });
    for (const Part& part : parts)
        if (!part.found)
            return false;
    pool.ForEach(n - 1, [&](int i) { MeetNext(layout, data, dataEnd, parts[i], parts[i + 1]); });
    for (int i = 0; i + 1 < n; ++i)
        if (!parts[i].found)
            return false;
    for (Part& part : parts)
        part.starts.insert(part.starts.end(), part.onward.begin(), part.onward.end());

    // Each part's starts counted from the picture's first MCU: part i holds
    // the picture's MCUs from its own start `from` to `to`, one run, its own
    // MCU j being MCU j + shift of the picture with DC values off by dcShift.
    std::int64_t shift = 0;
    std::uint32_t dcShift[3] = {0, 0, 0};
    std::size_t from = 0;
    std::uint64_t wanted = 0;
    for (int i = 0; i < n; ++i) {
        const Part& part = parts[i];
        const std::size_t runEnd = part.RunEnd(from);
        if (i + 1 < n && part.meetsAt >= runEnd)
            break;
        const std::size_t to = i + 1 < n ? part.meetsAt : runEnd;
        while (wanted <= count) {
            const std::int64_t own = static_cast<std::int64_t>(wanted) - shift;
            if (own < static_cast<std::int64_t>(from) || own >= static_cast<std::int64_t>(to))
                break;
            const McuStart& s = part.starts[static_cast<std::size_t>(own)];
            McuStart start{s.bit, {}};
            for (int c = 0; c < 3; ++c)
                start.dc[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.dc[c]) + dcShift[c]);
            starts.push_back(start);
            wanted += step;
        }
        if (i + 1 < n) {
            const Part& next = parts[i + 1];
            const McuStart& mine = part.starts[part.meetsAt];
            const McuStart& theirs = next.starts[part.nextMeetsAt];
            for (int c = 0; c < 3; ++c)
                dcShift[c] += static_cast<std::uint32_t>(mine.dc[c]) - static_cast<std::uint32_t>(theirs.dc[c]);
            shift += static_cast<std::int64_t>(part.meetsAt) - static_cast<std::int64_t>(part.nextMeetsAt);
            from = part.nextMeetsAt;
        }
    }
    if (wanted <= count) {
        starts.clear();
        return false;
    }
    return true;
}
