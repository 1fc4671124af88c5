// Decoding in bands on several threads must hand the sink exactly what one
// thread does, call for call, for any file: the pictures below are decoded
// both ways and every call compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "JpegSamples.h"
#include "OnePassUnstuff.h"

#include "decode/jpeg/JpegDecoder.h"
#include "decode/jpeg/JpegEntropy.h"
#include "threads/WorkerPool.h"

namespace {

struct Encoding {
    int width, height;
    int lumaH = 2, lumaV = 2;   // the first component's sampling; the others 1x1
    int quality = 90;
    bool noise = true;          // fine noise over gradients; else gradients alone
    bool rgb = false;           // stored as RGB, without the colour transform
    int restartRows = 0;        // a restart marker every so many MCU rows
    bool optimized = false;     // Huffman tables made for the picture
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
            cinfo.restart_in_rows = e.restartRows;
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
        {"RGB without the colour transform", {320, 240, 1, 1, 90, true, true}},
        {"optimised tables, smooth picture", {700, 500, 2, 2, 75, false, false, 0, true}},
        {"highest quality", {300, 300, 2, 2, 100}},
        {"bands of more bytes than libjpeg is given at a time", {1024, 1024, 2, 2, 100}},
    };
    for (const auto& c : cases)
        ExpectSameAsOneThread(Encode(c.e), true, c.what);
}

TEST(JpegBands, FaultyFilesDecodeAsOnOneThread)
{
    const std::vector<std::uint8_t> good = Encode({480, 360});
    // Cut short, inside the data and just before the end marker.
    for (const std::size_t keep : {good.size() / 3, good.size() - 40, good.size() - 2})
        ExpectSameAsOneThread(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)), false,
                              "cut to " + std::to_string(keep));
    // Bytes of the data changed here and there: most such files read on
    // with a code that means something else, and some meet one that no
    // table has or a marker.
    for (int seed = 1; seed <= 12; ++seed) {
        std::vector<std::uint8_t> bad = good;
        std::srand(static_cast<unsigned>(seed));
        for (int i = 0; i < seed; ++i)
            bad[1000 + static_cast<std::size_t>(std::rand()) % (bad.size() - 1100)] ^=
                static_cast<std::uint8_t>(1 + std::rand() % 255);
        const Outcome one = Decode(bad, kOneThread);
        const Outcome many = Decode(bad, JpegThreads{4, 0, 2, true});
        ASSERT_EQ(many.code, one.code) << seed;
        ASSERT_EQ(many.log.calls, one.log.calls) << seed;
        ASSERT_TRUE(many.log.rows == one.log.rows) << seed;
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
    // end marker belongs is an error, and restart markers are decoded on
    // one thread.
    std::vector<std::uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0x12, 0xFF, 0xDA, 0xFF});
    ExpectSameAsOneThread(trailing, true, "bytes after the end");
    std::vector<std::uint8_t> secondScan(good.begin(), good.end() - 2);
    secondScan.insert(secondScan.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xD9});
    ExpectSameAsOneThread(secondScan, false, "a second scan");
    Encoding restarts{480, 360};
    restarts.restartRows = 2;
    ExpectSameAsOneThread(Encode(restarts), false, "restart markers");
}

// Each part's reader finds where the true MCUs begin again, from any start.
TEST(JpegBands, McuStartsFoundOnManyThreadsAreTheTrueOnes)
{
    // The scan data of a 4:4:4 picture (one block a component) and their
    // tables, read back with libjpeg's own parsing of the header.
    const std::vector<std::uint8_t> jpeg = Encode({1024, 768, 1, 1, 95});
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    HuffmanTable dc[2], ac[2];
    ASSERT_TRUE(dc[0].Build(cinfo.dc_huff_tbl_ptrs[0]->bits, cinfo.dc_huff_tbl_ptrs[0]->huffval, true));
    ASSERT_TRUE(dc[1].Build(cinfo.dc_huff_tbl_ptrs[1]->bits, cinfo.dc_huff_tbl_ptrs[1]->huffval, true));
    ASSERT_TRUE(ac[0].Build(cinfo.ac_huff_tbl_ptrs[0]->bits, cinfo.ac_huff_tbl_ptrs[0]->huffval, false));
    ASSERT_TRUE(ac[1].Build(cinfo.ac_huff_tbl_ptrs[1]->bits, cinfo.ac_huff_tbl_ptrs[1]->huffval, false));
    std::vector<std::uint8_t> data;
    for (const std::uint8_t* p = cinfo.src->next_input_byte; !(p[0] == 0xFF && p[1] != 0); ++p) {
        data.push_back(*p);
        p += *p == 0xFF;
    }
    jpeg_destroy_decompress(&cinfo);
    const std::size_t size = data.size();
    data.resize(size + kEntropyPadding);
    McuLayout layout;
    layout.blocks = 3;
    for (int b = 0; b < 3; ++b) {
        layout.dc[b] = &dc[b > 0];
        layout.ac[b] = &ac[b > 0];
        layout.component[b] = b;
    }
    const std::uint64_t count = 128 * 96;
    std::vector<McuStart> truth, found;
    WorkerPool none(0);
    ASSERT_TRUE(FindMcuStarts(data.data(), size, layout, count, 1, 1, none, truth));
    ASSERT_EQ(truth.size(), count + 1);
    EXPECT_EQ(truth.front().bit, 0u);
    EXPECT_LE(truth.back().bit, size * 8);
    WorkerPool pool(3);
    for (const int parts : {2, 3, 7, 16}) {
        ASSERT_TRUE(FindMcuStarts(data.data(), size, layout, count, 1, parts, pool, found)) << parts;
        ASSERT_EQ(found.size(), truth.size());
        for (std::size_t i = 0; i < truth.size(); ++i) {
            ASSERT_EQ(found[i].bit, truth[i].bit) << parts << " parts, MCU " << i;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(found[i].dc[c], truth[i].dc[c]) << parts << " parts, MCU " << i;
        }
    }
    // One MCU more than the data hold is not there.
    EXPECT_FALSE(FindMcuStarts(data.data(), size, layout, count + 1, 1, 4, pool, found));
}

// Scan data unstuffed in parts on several threads come out as from one pass
// from the front: the same bytes, the same marker, and the bytes from the
// marker on as they were; pairs and markers fall on the parts' edges too.
TEST(JpegBands, UnstuffedInPartsAsInOnePass)
{
    WorkerPool pool(3);
    std::srand(7);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = static_cast<std::size_t>(std::rand() % 300);
        std::vector<std::uint8_t> data;
        while (data.size() < size) {
            const int pick = std::rand() % 16;
            if (pick == 0)
                data.insert(data.end(), {0xFF, 0x00});
            else if (pick == 1 && std::rand() % 8 == 0)
                data.insert(data.end(), {0xFF, static_cast<std::uint8_t>(std::rand() % 2 ? 0xFF : 0xD9)});
            else
                data.push_back(static_cast<std::uint8_t>(std::rand() % 255));
        }
        if (round % 5 == 0 && !data.empty())
            data.back() = 0xFF;
        const OnePass expected = UnstuffInOnePass(data);
        const std::size_t marker = expected.marker;
        for (const std::size_t minPart : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{50}}) {
            std::vector<std::uint8_t> bytes = data;
            const Unstuffed got = UnstuffScanData(bytes.data(), bytes.size(), pool, minPart);
            ASSERT_EQ(got.marker, marker) << "round " << round << ", parts of " << minPart;
            ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(got.length)),
                      expected.bytes)
                << "round " << round << ", parts of " << minPart;
            ASSERT_TRUE(std::equal(bytes.begin() + static_cast<long>(marker), bytes.end(),
                                   data.begin() + static_cast<long>(marker)))
                << "round " << round << ", parts of " << minPart;
        }
    }
}
