// Decoding in bands on several threads must hand the sink exactly what one
// thread does, call for call, for any file: the pictures below are decoded
// both ways and every call compared. And the index of restart intervals
// that the bands start from takes only scans that libjpeg reads without a
// doubt about where each interval begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "JpegSamples.h"

#include "decode/jpeg/JpegDecoder.h"
#include "decode/jpeg/JpegRestarts.h"
#include "threads/WorkerPool.h"

namespace {

struct Encoding {
    int width, height;
    int lumaH = 2, lumaV = 2;   // the first component's sampling; the others 1x1
    int quality = 90;
    bool noise = true;          // fine noise over gradients; else gradients alone
    bool rgb = false;           // stored as RGB, without the colour transform
    int restartRows = 1;        // a restart marker every so many MCU rows, as cameras write
    bool optimized = false;     // Huffman tables made for the picture
    int restartMcus = 0;        // or every so many MCUs
};

std::vector<std::uint8_t> Encode(const Encoding& e)
{
    std::uint32_t seed = 12345;
    return MakeJpeg(
        e.width, e.height, false, e.quality,
        [&](int x, int y, std::uint8_t* rgb) {
            seed = seed * 1664525u + 1013904223u;
            const int n = e.noise ? static_cast<int>(seed >> 26) - 32 : 0;
            rgb[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / e.width + n, 0, 255));
            rgb[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / e.height - n, 0, 255));
            rgb[2] = static_cast<std::uint8_t>(std::clamp(((x ^ y) & 255) + n / 2, 0, 255));
        },
        false,
        [&](jpeg_compress_struct& cinfo) {
            if (e.rgb)
                jpeg_set_colorspace(&cinfo, JCS_RGB);
            cinfo.comp_info[0].h_samp_factor = e.lumaH;
            cinfo.comp_info[0].v_samp_factor = e.lumaV;
            cinfo.restart_in_rows = e.restartMcus ? 0 : e.restartRows;
            cinfo.restart_interval = static_cast<unsigned>(e.restartMcus);
            cinfo.optimize_coding = e.optimized;
        });
}

// Every call a sink gets, as text; and whether all rows were asked about
// before the first row came, as the bands ask.
struct CallLog final : RowSink {
    int every;                 // wants every `every`-th row
    int minWidth, minHeight;   // takes the picture reduced to this, or not (0)
    std::string calls;
    std::vector<std::uint32_t> rows;
    int asked = 0;
    bool askedFirst = false;
    bool several = false;      // says it draws several canvases

    CallLog(int every, int minWidth = 0, int minHeight = 0, bool several = false)
        : every(every), minWidth(minWidth), minHeight(minHeight), several(several)
    {
    }
    bool Begin(int width, int height) override
    {
        calls += "begin " + std::to_string(width) + "x" + std::to_string(height) + "\n";
        return true;
    }
    bool TakesReduced(int& width, int& height) const override
    {
        width = minWidth;
        height = minHeight;
        return minWidth > 0;
    }
    bool DrawsSeveral() const noexcept override { return several; }
    bool Wants(int y) const override
    {
        ++const_cast<CallLog*>(this)->asked;
        return y % every == 0;
    }
    void PutRow(int y, const std::uint32_t* row) override
    {
        if (calls.find("row") == std::string::npos)
            askedFirst = asked > 1;
        calls += "row " + std::to_string(y) + "\n";
        const int width = std::stoi(calls.substr(6));
        rows.insert(rows.end(), row, row + width);
    }
    void Finish() override { calls += "finish\n"; }
};

struct Outcome {
    int code;
    CallLog log;
};

Outcome Decode(const std::vector<std::uint8_t>& jpeg, const JpegThreads& threads, int every = 1, int minWidth = 0,
               int minHeight = 0, bool several = false)
{
    Outcome o{0, CallLog(every, minWidth, minHeight, several)};
    MemoryStream stream(jpeg.data(), jpeg.size());
    o.code = DecodeJpeg(stream, o.log, JpegLimits(), ExifTurn::Ignore, threads);
    return o;
}

const JpegThreads kOneThread{1};

// Decodes in bands, and compares with one thread. `banded` says whether
// the bands must have been used.
void ExpectSameAsOneThread(const std::vector<std::uint8_t>& jpeg, bool banded, const std::string& what)
{
    for (const int bandRows : {1, 3, 0})
        for (const auto& [every, minWidth, minHeight] : {std::tuple{1, 0, 0}, std::tuple{3, 0, 0}, std::tuple{1, 100, 80}}) {
            const Outcome one = Decode(jpeg, kOneThread, every, minWidth, minHeight);
            const Outcome many = Decode(jpeg, JpegThreads{4, 0, bandRows, true}, every, minWidth, minHeight);
            const std::string where = what + ", bands of " + std::to_string(bandRows) + ", every " +
                                      std::to_string(every) + "th row, reduced to " + std::to_string(minWidth);
            ASSERT_EQ(many.code, one.code) << where;
            ASSERT_EQ(many.log.calls, one.log.calls) << where;
            ASSERT_TRUE(many.log.rows == one.log.rows) << where;
            EXPECT_EQ(many.log.askedFirst, banded) << where;
        }
}

}  // namespace

// Where the scan's entropy-coded data begin: after the scan header.
std::size_t ScanStart(const std::vector<std::uint8_t>& jpeg)
{
    std::size_t at = 2;
    while (!(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA))
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    return at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
}

TEST(JpegBands, RowsAreThoseOfOneThreadForEverySampling)
{
    const struct {
        const char* what;
        Encoding e;
    } cases[] = {
        {"4:2:0, whole MCUs", {512, 384}},
        {"4:2:0, part MCUs at the right and bottom", {523, 397}},
        {"4:4:4", {400, 301, 1, 1}},
        {"4:2:2", {401, 300, 2, 1}},
        {"4:4:0", {300, 401, 1, 2}},
        {"4:1:1", {641, 200, 4, 1}},
        {"1x4", {200, 641, 1, 4}},
        {"RGB without the colour transform", {320, 240, 1, 1, 90, true, true}},
        {"optimised tables, smooth picture", {700, 500, 2, 2, 75, false, false, 1, true}},
        {"highest quality", {300, 300, 2, 2, 100}},
        {"a restart marker every third row", {480, 640, 2, 2, 90, true, false, 3}},
        {"an interval of 7 MCUs, rows of 33: a row begins one every 7 rows", {528, 1200, 2, 2, 90, true, false, 1, false, 7}},
        {"an interval of 66 MCUs: one every other row", {528, 600, 2, 2, 90, true, false, 1, false, 66}},
    };
    for (const auto& c : cases)
        ExpectSameAsOneThread(Encode(c.e), true, c.what);
}

TEST(JpegBands, FaultyFilesDecodeAsOnOneThread)
{
    const std::vector<std::uint8_t> good = Encode({480, 360});
    const std::size_t scan = ScanStart(good);
    const auto same = [](const std::vector<std::uint8_t>& jpeg, const std::string& what) {
        for (const int bandRows : {1, 2, 0}) {
            const Outcome one = Decode(jpeg, kOneThread);
            const Outcome many = Decode(jpeg, JpegThreads{4, 0, bandRows, true});
            ASSERT_EQ(many.code, one.code) << what;
            ASSERT_EQ(many.log.calls, one.log.calls) << what;
            ASSERT_TRUE(many.log.rows == one.log.rows) << what;
        }
    };
    // Cut short, inside the data and just before the end marker.
    for (const std::size_t keep : {good.size() / 3, good.size() - 40, good.size() - 2})
        same(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)),
             "cut to " + std::to_string(keep));
    // Bytes of the data changed here and there, early and late: most such
    // files read on with a code that means something else, some meet one
    // that no table has or a marker; late ones fail a band after others
    // were handed on.
    for (int seed = 1; seed <= 16; ++seed) {
        std::vector<std::uint8_t> bad = good;
        std::srand(static_cast<unsigned>(seed));
        const std::size_t from = seed % 2 ? scan : bad.size() - (bad.size() - scan) / 8;
        for (int i = 0; i < seed; ++i)
            bad[from + static_cast<std::size_t>(std::rand()) % (bad.size() - 2 - from)] ^=
                static_cast<std::uint8_t>(1 + std::rand() % 255);
        same(bad, "changed bytes, seed " + std::to_string(seed));
    }
    // Legal data that libjpeg-turbo reads in two ways, depending on where
    // its buffer ends: fill bytes before a stuffed zero.
    {
        std::vector<std::uint8_t> filled = good;
        for (std::size_t i = scan + 100, n = 0; i + 1 < filled.size() && n < 3; ++i)
            if (filled[i] == 0xFF && filled[i + 1] == 0x00) {
                filled.insert(filled.begin() + static_cast<long>(i), {0xFF, 0xFF});
                i += 40;
                ++n;
            }
        same(filled, "fill bytes before stuffed zeros");
    }
    // Restart markers out of turn, missing, or with bytes before them.
    const auto markerAt = [&](std::size_t from) {
        std::size_t i = from;
        while (!(good[i] == 0xFF && good[i + 1] >= 0xD0 && good[i + 1] <= 0xD7))
            ++i;
        return i;
    };
    {
        std::vector<std::uint8_t> bad = good;
        bad[markerAt(scan + good.size() / 2) + 1] ^= 1;
        same(bad, "a marker out of turn");
        bad = good;
        const std::size_t m = markerAt(scan + good.size() / 3);
        bad.erase(bad.begin() + static_cast<long>(m), bad.begin() + static_cast<long>(m) + 2);
        same(bad, "a marker missing");
        bad = good;
        bad.insert(bad.begin() + static_cast<long>(markerAt(scan + good.size() / 4)), {0x12, 0x34, 0x56});
        same(bad, "bytes before a marker");
    }
    // Only pictures taken reduced, or whose rows draw several canvases, are
    // decoded in bands unless asked; the rows of several are those of one
    // thread too.
    const Outcome fullSize = Decode(good, JpegThreads{4, 0});
    const Outcome reduced = Decode(good, JpegThreads{4, 0}, 1, 100, 80);
    EXPECT_FALSE(fullSize.log.askedFirst);
    EXPECT_TRUE(reduced.log.askedFirst);
    const Outcome several = Decode(good, JpegThreads{4, 0}, 3, 0, 0, true);
    const Outcome one = Decode(good, kOneThread, 3);
    EXPECT_TRUE(several.log.askedFirst);
    EXPECT_EQ(several.log.calls, one.log.calls);
    EXPECT_TRUE(several.log.rows == one.log.rows);
    // Anything after the end marker is ignored; a second scan where the
    // end marker belongs is an error; a picture without restart markers,
    // or whose rows seldom begin an interval, is decoded on one thread.
    std::vector<std::uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0x12, 0xFF, 0xDA, 0xFF});
    ExpectSameAsOneThread(trailing, true, "bytes after the end");
    std::vector<std::uint8_t> secondScan(good.begin(), good.end() - 2);
    secondScan.insert(secondScan.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xD9});
    same(secondScan, "a second scan");
    ExpectSameAsOneThread(Encode({480, 360, 2, 2, 90, true, false, 0}), false, "no restart markers");
    ExpectSameAsOneThread(Encode({480, 360, 2, 2, 90, true, false, 12}), false, "a marker every 12 rows of 23");
}

// The index keeps the start of every step-th interval of a scan that holds
// only data, stuffed zeros and each marker in turn, and nothing else.
TEST(JpegBands, RestartsAreIndexedOnlyWhenPlainlyInTurn)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t intervals, step;
        bool indexed;
        std::vector<std::size_t> starts;
        std::size_t end;
    } cases[] = {
        {"three intervals", {0x11, 0x22, 0xFF, 0xD0, 0x33, 0xFF, 0x00, 0x44, 0xFF, 0xD1, 0x55, 0xFF, 0xD9}, 3, 1, true,
         {0, 4, 10}, 11},
        {"every other", {0x11, 0x22, 0xFF, 0xD0, 0x33, 0xFF, 0x00, 0x44, 0xFF, 0xD1, 0x55, 0xFF, 0xD9}, 3, 2, true,
         {0, 10}, 11},
        {"markers wrap after RST7",
         {1, 0xFF, 0xD0, 1, 0xFF, 0xD1, 1, 0xFF, 0xD2, 1, 0xFF, 0xD3, 1, 0xFF, 0xD4, 1, 0xFF, 0xD5, 1, 0xFF, 0xD6, 1,
          0xFF, 0xD7, 1, 0xFF, 0xD0, 1, 0xFF, 0xD9},
         10, 9, true, {0, 27}, 28},
        {"one interval", {0x11, 0xFF, 0xD9, 0x00}, 1, 1, true, {0}, 1},
        {"a fill byte", {0x11, 0xFF, 0xFF, 0x00, 0xFF, 0xD0, 0x22, 0xFF, 0xD9}, 2, 1, false, {}, 0},
        {"fill bytes before a marker", {0x11, 0xFF, 0xFF, 0xD0, 0x22, 0xFF, 0xD9}, 2, 1, false, {}, 0},
        {"out of turn", {0x11, 0xFF, 0xD1, 0x22, 0xFF, 0xD9}, 2, 1, false, {}, 0},
        {"too few markers", {0x11, 0xFF, 0xD0, 0x22, 0xFF, 0xD9}, 3, 1, false, {}, 0},
        {"too many markers", {0x11, 0xFF, 0xD0, 0x22, 0xFF, 0xD1, 0x33, 0xFF, 0xD9}, 2, 1, false, {}, 0},
        {"another marker", {0x11, 0xFF, 0xC4, 0x22, 0xFF, 0xD0, 0x33, 0xFF, 0xD9}, 2, 1, false, {}, 0},
        {"no end marker", {0x11, 0xFF, 0xD0, 0x22, 0x33}, 2, 1, false, {}, 0},
        {"0xFF last", {0x11, 0xFF, 0xD0, 0x22, 0xFF}, 2, 1, false, {}, 0},
        {"nothing", {}, 1, 1, false, {}, 0},
    };
    for (const auto& c : cases) {
        RestartIndex index;
        const bool indexed = IndexRestarts(c.bytes.data(), c.bytes.size(), c.intervals, c.step, index);
        ASSERT_EQ(indexed, c.indexed) << c.what;
        if (!indexed)
            continue;
        EXPECT_EQ(index.starts, c.starts) << c.what;
        EXPECT_EQ(index.end, c.end) << c.what;
    }
    // However many markers a scan holds, no more starts are kept than the
    // frame has intervals.
    std::vector<std::uint8_t> many;
    for (int i = 0; i < 100000; ++i)
        many.insert(many.end(), {0x11, 0xFF, static_cast<std::uint8_t>(0xD0 + i % 8)});
    many.insert(many.end(), {0xFF, 0xD9});
    RestartIndex index;
    EXPECT_FALSE(IndexRestarts(many.data(), many.size(), 10, 1, index));
    EXPECT_LE(index.starts.size(), 11u);
    EXPECT_TRUE(IndexRestarts(many.data(), many.size(), 100001, 1000, index));
    EXPECT_EQ(index.starts.size(), 101u);
}
