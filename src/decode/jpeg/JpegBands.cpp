#include "decode/jpeg/JpegBands.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <numeric>

#include <jerror.h>

#include "decode/jpeg/JpegRestarts.h"
#include "threads/WorkerPool.h"

namespace {

// Whether a band must decode the MCU rows above and below its own: only
// libjpeg's upsampling of a component taller than it is stored reads rows
// of its neighbours (its IDCT and colour conversion keep to each row). Once
// the output dimensions are worked out, each component's IDCT scaling is
// known; reduced pictures have their colour scaled up in the IDCT itself
// and need none. Any vertical upsampling at all keeps them, whether or not
// its kind reads them.
bool BandsNeedNeighbours(const jpeg_decompress_struct& cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        if (comp.v_samp_factor * comp.DCT_scaled_size != cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size)
            return true;
    }
    return false;
}

// JPEG's zigzag order: the natural place of each coefficient as stored.
constexpr std::uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutHuffman(std::vector<std::uint8_t>& out, const JHUFF_TBL& table, int id)
{
    int count = 0;
    for (int l = 1; l <= 16; ++l)
        count += table.bits[l];
    out.insert(out.end(), {0xFF, 0xC4});
    Put16(out, static_cast<unsigned>(2 + 1 + 16 + count));
    out.push_back(static_cast<std::uint8_t>(id));
    out.insert(out.end(), table.bits + 1, table.bits + 17);
    out.insert(out.end(), table.huffval, table.huffval + count);
}

// The header of every band: the picture's tables, frame, restart interval
// and scan as libjpeg read them, without anything else the file held. A
// band's height goes in the two bytes at `heightAt`.
struct BandHeader {
    std::vector<std::uint8_t> bytes;
    std::size_t heightAt = 0;
};

BandHeader MakeBandHeader(const jpeg_decompress_struct& cinfo)
{
    BandHeader header;
    std::vector<std::uint8_t>& out = header.bytes;
    out.assign({0xFF, 0xD8});
    bool quant[NUM_QUANT_TBLS] = {}, dc[NUM_HUFF_TBLS] = {}, ac[NUM_HUFF_TBLS] = {};
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int q = cinfo.comp_info[c].quant_tbl_no;
        if (quant[q])
            continue;
        quant[q] = true;
        const JQUANT_TBL& table = *cinfo.quant_tbl_ptrs[q];
        const bool wide = std::any_of(table.quantval, table.quantval + 64, [](UINT16 v) { return v > 255; });
        out.insert(out.end(), {0xFF, 0xDB});
        Put16(out, 2 + 1 + 64u * (wide ? 2 : 1));
        out.push_back(static_cast<std::uint8_t>((wide ? 0x10 : 0) | q));
        for (const std::uint8_t natural : kZigzag) {
            if (wide)
                out.push_back(static_cast<std::uint8_t>(table.quantval[natural] >> 8));
            out.push_back(static_cast<std::uint8_t>(table.quantval[natural]));
        }
    }
    for (int c = 0; c < cinfo.comps_in_scan; ++c) {
        const jpeg_component_info& comp = *cinfo.cur_comp_info[c];
        if (!dc[comp.dc_tbl_no])
            PutHuffman(out, *cinfo.dc_huff_tbl_ptrs[comp.dc_tbl_no], comp.dc_tbl_no);
        if (!ac[comp.ac_tbl_no])
            PutHuffman(out, *cinfo.ac_huff_tbl_ptrs[comp.ac_tbl_no], 0x10 | comp.ac_tbl_no);
        dc[comp.dc_tbl_no] = ac[comp.ac_tbl_no] = true;
    }
    out.insert(out.end(), {0xFF, 0xDD});
    Put16(out, 4);
    Put16(out, cinfo.restart_interval);
    out.insert(out.end(), {0xFF, 0xC0});
    Put16(out, 8 + 3u * static_cast<unsigned>(cinfo.num_components));
    out.push_back(8);
    header.heightAt = out.size();
    Put16(out, 0);
    Put16(out, cinfo.image_width);
    out.push_back(static_cast<std::uint8_t>(cinfo.num_components));
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        out.push_back(static_cast<std::uint8_t>(comp.component_id));
        out.push_back(static_cast<std::uint8_t>(comp.h_samp_factor << 4 | comp.v_samp_factor));
        out.push_back(static_cast<std::uint8_t>(comp.quant_tbl_no));
    }
    out.insert(out.end(), {0xFF, 0xDA});
    Put16(out, 6 + 2u * static_cast<unsigned>(cinfo.comps_in_scan));
    out.push_back(static_cast<std::uint8_t>(cinfo.comps_in_scan));
    for (int c = 0; c < cinfo.comps_in_scan; ++c) {
        const jpeg_component_info& comp = *cinfo.cur_comp_info[c];
        out.push_back(static_cast<std::uint8_t>(comp.component_id));
        out.push_back(static_cast<std::uint8_t>(comp.dc_tbl_no << 4 | comp.ac_tbl_no));
    }
    out.insert(out.end(), {0, 63, 0});
    return header;
}

// A band's bytes as libjpeg reads them, without a copy of its data: its
// header, then its intervals straight from the file's bytes, the restart
// markers between them numbered again from RST0 as the band's own, then the
// end-of-image marker. The file's bytes were indexed, so every 0xFF byte in
// them is a stuffed zero's or a restart marker's.
struct BandSource {
    jpeg_source_mgr pub;
    const std::uint8_t* header;
    std::size_t headerSize;
    const std::uint8_t* next;   // of the band's bytes still to give
    const std::uint8_t* end;
    std::uint8_t marker[2];     // the band's own restart marker
    int markers;                // given so far
    bool headerGiven;
};

void BandSourceStart(j_decompress_ptr) {}
void BandSourceEnd(j_decompress_ptr) {}

boolean BandSourceFill(j_decompress_ptr cinfo)
{
    static const std::uint8_t kEnd[2] = {0xFF, JPEG_EOI};
    auto* src = reinterpret_cast<BandSource*>(cinfo->src);
    if (!src->headerGiven) {
        src->headerGiven = true;
        src->pub.next_input_byte = src->header;
        src->pub.bytes_in_buffer = src->headerSize;
        return TRUE;
    }
    if (src->next >= src->end) {
        // At the end, and read past it as libjpeg's own sources are: end
        // markers.
        src->pub.next_input_byte = kEnd;
        src->pub.bytes_in_buffer = sizeof kEnd;
        return TRUE;
    }
    if (src->next[0] == 0xFF && src->next[1] != 0x00) {
        src->marker[0] = 0xFF;
        src->marker[1] = static_cast<std::uint8_t>(JPEG_RST0 + src->markers++ % 8);
        src->next += 2;
        src->pub.next_input_byte = src->marker;
        src->pub.bytes_in_buffer = sizeof src->marker;
        return TRUE;
    }
    // Up to the next restart marker, or the end.
    const std::uint8_t* p = src->next;
    for (;;) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, static_cast<std::size_t>(src->end - p)));
        if (!p || p[1] != 0x00)
            break;
        p += 2;
    }
    const std::uint8_t* until = p ? p : src->end;
    src->pub.next_input_byte = src->next;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(until - src->next);
    src->next = until;
    return TRUE;
}

void BandSourceSkip(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<BandSource*>(cinfo->src);
    while (count > 0) {
        if (src->pub.bytes_in_buffer == 0)
            BandSourceFill(cinfo);
        const std::size_t n = std::min(src->pub.bytes_in_buffer, static_cast<std::size_t>(count));
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        count -= static_cast<long>(n);
    }
}

// One band: the picture's MCU rows [top, bottom) decoded from the bytes
// [from, to) of the scan, its output rows [keepFrom, keepTo) kept where
// wanted.
struct Band {
    int top, bottom;
    int keepFrom, keepTo;
    std::size_t from, to;
    std::vector<std::uint32_t>* rows;  // the wanted kept rows, one after another
    bool sound = false;                // decoded without a warning or an error
    bool done = false;
};

struct BandErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void BandErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<BandErrors*>(cinfo->err)->jump, 1); }
void BandCountWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}
void BandIgnoreOutput(j_common_ptr) {}

// The wanted rows that bands decoded ahead of the one being handed on keep
// at most, all bands together: at full width, 24 KB a row for a 6000-pixel
// photo.
constexpr std::uint64_t kRowsInFlight = 4u << 20;

struct ThreadBuffers {
    std::vector<std::uint8_t> header;
    std::vector<std::uint32_t> scratch;
};

struct BandJob {
    const jpeg_decompress_struct* picture;
    BandSource* source;
    const std::vector<bool>* wanted;
    int firstRow;              // the band picture's first output row in the picture
    Band* band;
    std::uint32_t* scratch;    // one row for rows nobody wants
};

// libjpeg on one band, with nothing but plain data below the jump point.
// Every row of the band picture is decoded and the end marker read, so that
// libjpeg has seen each of the band's intervals end where the index says.
// True when it did so without a warning.
bool DecodeBand(const BandJob* job)
{
    jpeg_decompress_struct cinfo;
    BandErrors err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = BandErrorExit;
    err.pub.emit_message = BandCountWarning;
    err.pub.output_message = BandIgnoreOutput;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = job->picture->mem->max_memory_to_use;
    cinfo.src = &job->source->pub;
    jpeg_read_header(&cinfo, TRUE);
    const jpeg_decompress_struct& picture = *job->picture;
    cinfo.jpeg_color_space = picture.jpeg_color_space;
    cinfo.out_color_space = picture.out_color_space;
    cinfo.scale_num = picture.scale_num;
    cinfo.scale_denom = picture.scale_denom;
    cinfo.dct_method = picture.dct_method;
    cinfo.do_fancy_upsampling = picture.do_fancy_upsampling;
    cinfo.do_block_smoothing = picture.do_block_smoothing;
    jpeg_start_decompress(&cinfo);

    Band& band = *job->band;
    const std::vector<bool>& wanted = *job->wanted;
    std::uint32_t* out = band.rows->data();
    const JDIMENSION width = cinfo.output_width;
    const int end = job->firstRow + static_cast<int>(cinfo.output_height);
    for (int y = job->firstRow; y < end; ++y) {
        const bool keep = y >= band.keepFrom && y < band.keepTo && wanted[static_cast<std::size_t>(y)];
        JSAMPROW row = reinterpret_cast<JSAMPROW>(keep ? out : job->scratch);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (!keep)
            continue;
        for (JDIMENSION x = 0; x < width; ++x)
            out[x] &= 0x00FFFFFF;
        out += width;
    }
    jpeg_finish_decompress(&cinfo);
    const bool sound = err.pub.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    return sound;
}

// Bands decoded on worker threads in order, at most `slots` of them ahead
// of the band being handed on.
class Pipeline {
public:
    Pipeline(std::vector<Band>& bands, std::size_t slots, std::unique_ptr<Waiter> waiter)
        : bands_(bands), slots_(slots), waiter_(std::move(waiter))
    {
    }

    // The next band to decode, or -1 when there is none or the work stopped.
    int Take()
    {
        std::unique_lock<Waiter> lock(*waiter_);
        waiter_->WaitUntil([&] { return stopped_ || next_ >= bands_.size() || next_ < handedOn_ + slots_; });
        if (stopped_ || next_ >= bands_.size())
            return -1;
        return static_cast<int>(next_++);
    }
    void Done(int index)
    {
        std::lock_guard<Waiter> lock(*waiter_);
        bands_[static_cast<std::size_t>(index)].done = true;
        waiter_->WakeAll();
    }
    // For the thread that hands the bands on, waiting for band `index`:
    // kReady once it is decoded, `index` itself when no thread has taken it
    // yet (as when none has started), or kStopped.
    static constexpr int kReady = -1, kStopped = -2;
    int TakeOrWait(int index)
    {
        std::unique_lock<Waiter> lock(*waiter_);
        while (true) {
            if (stopped_)
                return kStopped;
            if (bands_[static_cast<std::size_t>(index)].done)
                return kReady;
            if (next_ == static_cast<std::size_t>(index))
                return static_cast<int>(next_++);
            waiter_->Wait();
        }
    }
    void HandedOn(int index)
    {
        std::lock_guard<Waiter> lock(*waiter_);
        handedOn_ = static_cast<std::size_t>(index) + 1;
        waiter_->WakeAll();
    }
    void Stop()
    {
        std::lock_guard<Waiter> lock(*waiter_);
        stopped_ = true;
        waiter_->WakeAll();
    }

private:
    std::vector<Band>& bands_;
    const std::size_t slots_;
    const std::unique_ptr<Waiter> waiter_;
    std::size_t next_ = 0;
    std::size_t handedOn_ = 0;
    bool stopped_ = false;
};

struct Geometry {
    int mcuHeight;
    int mcuRows;
    int rowsPerMcu;   // output rows; libjpeg's reductions divide an MCU's height
    int width, height;
};

Geometry GeometryOf(const jpeg_decompress_struct& cinfo)
{
    Geometry g;
    g.mcuHeight = cinfo.max_v_samp_factor * DCTSIZE;
    g.mcuRows = static_cast<int>((cinfo.image_height + g.mcuHeight - 1) / static_cast<unsigned>(g.mcuHeight));
    g.rowsPerMcu = g.mcuHeight * static_cast<int>(cinfo.scale_num) / static_cast<int>(cinfo.scale_denom);
    g.width = static_cast<int>(cinfo.output_width);
    g.height = static_cast<int>(cinfo.output_height);
    return g;
}

std::uint64_t McusPerRow(const jpeg_decompress_struct& cinfo)
{
    const unsigned mcuWidth = static_cast<unsigned>(cinfo.max_h_samp_factor * DCTSIZE);
    return (cinfo.image_width + mcuWidth - 1) / mcuWidth;
}

// The band height in MCU rows, a whole number of periods: a few bands a
// thread, not so thin that the MCU rows above and below, which each band
// decodes as well, cost much, and keeping kRowsInFlight bytes of wanted
// rows in all, a band's worth for each of `slots`.
int BandHeight(const Geometry& g, std::int64_t wantedRows, int threads, int periodRows, int bandRows)
{
    if (bandRows <= 0) {
        const std::uint64_t slotBytes = kRowsInFlight / static_cast<unsigned>(threads);
        bandRows = std::clamp((g.mcuRows + 3 * threads - 1) / (3 * threads), 2, 32);
        while (bandRows > 4 && static_cast<std::uint64_t>(wantedRows) * static_cast<unsigned>(bandRows) / static_cast<unsigned>(g.mcuRows) *
                                       static_cast<unsigned>(g.width) * 4 >
                                   slotBytes)
            --bandRows;
    }
    return (bandRows + periodRows - 1) / periodRows * periodRows;
}

// The bands of `bandRows` MCU rows each, with a period of rows above and
// below where the colour needs them, and where each one's bytes lie.
std::vector<Band> LayOutBands(const jpeg_decompress_struct& cinfo, const Geometry& g, const RestartIndex& index,
                              int periodRows, int bandRows)
{
    std::vector<Band> bands;
    const int neighbours = BandsNeedNeighbours(cinfo) ? periodRows : 0;
    // An interval's marker, two bytes, stands just before the next one's start.
    auto bytesBefore = [&](int row) {
        return row == g.mcuRows ? index.end : index.starts[static_cast<std::size_t>(row / periodRows)] - 2;
    };
    for (int first = 0; first < g.mcuRows; first += bandRows) {
        const int last = std::min(g.mcuRows, first + bandRows);
        Band band;
        band.top = std::max(0, first - neighbours);
        band.bottom = std::min(g.mcuRows, last + neighbours);
        band.keepFrom = first * g.rowsPerMcu;
        band.keepTo = std::min(g.height, last * g.rowsPerMcu);
        band.from = index.starts[static_cast<std::size_t>(band.top / periodRows)];
        band.to = bytesBefore(band.bottom);
        bands.push_back(band);
    }
    return bands;
}

// The index of the intervals that rows of MCUs begin with, one entry a
// period of rows.
bool IndexBoundaries(const jpeg_decompress_struct& cinfo, const Geometry& g, const std::uint8_t* data,
                     std::size_t size, int periodRows, RestartIndex& index)
{
    const std::uint64_t perRow = McusPerRow(cinfo), interval = cinfo.restart_interval;
    const std::uint64_t intervals = (perRow * static_cast<unsigned>(g.mcuRows) + interval - 1) / interval;
    return IndexRestarts(data, size, intervals, static_cast<std::uint64_t>(periodRows) * perRow / interval, index);
}

// How many bands may wait, decoded, to be handed on: one a thread, fewer
// when a band's rows are many, so that all keep at most kRowsInFlight.
std::size_t SlotsFor(const Geometry& g, int bandRows, int threads)
{
    const std::uint64_t bandBytes = static_cast<std::uint64_t>(bandRows) * static_cast<unsigned>(g.rowsPerMcu) *
                                    static_cast<unsigned>(g.width) * 4;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<unsigned>(threads), kRowsInFlight / std::max<std::uint64_t>(1, bandBytes)));
}

// What every band is decoded from.
struct BandContext {
    const jpeg_decompress_struct* picture;
    const std::uint8_t* data;
    const BandHeader* header;
    const std::vector<bool>* wanted;
    Geometry g;
};

// Decodes one band into its slot, on any thread; each thread keeps its
// band's header and a row for rows nobody wants. Out of memory leaves the
// band unsound, and the picture is decoded from the front.
void DecodeOneBand(const BandContext& c, Band& band, ThreadBuffers& buffers)
{
    try {
        const Geometry& g = c.g;
        const unsigned pixels = band.bottom == g.mcuRows
                                    ? c.picture->image_height - static_cast<unsigned>(band.top * g.mcuHeight)
                                    : static_cast<unsigned>((band.bottom - band.top) * g.mcuHeight);
        buffers.header = c.header->bytes;
        buffers.header[c.header->heightAt] = static_cast<std::uint8_t>(pixels >> 8);
        buffers.header[c.header->heightAt + 1] = static_cast<std::uint8_t>(pixels);
        BandSource source{};
        source.pub.init_source = BandSourceStart;
        source.pub.fill_input_buffer = BandSourceFill;
        source.pub.skip_input_data = BandSourceSkip;
        source.pub.resync_to_restart = jpeg_resync_to_restart;
        source.pub.term_source = BandSourceEnd;
        source.header = buffers.header.data();
        source.headerSize = buffers.header.size();
        source.next = c.data + band.from;
        source.end = c.data + band.to;
        const std::vector<bool>& wanted = *c.wanted;
        std::size_t kept = 0;
        for (int y = band.keepFrom; y < band.keepTo; ++y)
            kept += wanted[static_cast<std::size_t>(y)];
        band.rows->resize(kept * static_cast<std::size_t>(g.width));
        buffers.scratch.resize(static_cast<std::size_t>(g.width));
        const BandJob job{c.picture, &source, &wanted, band.top * g.rowsPerMcu, &band, buffers.scratch.data()};
        band.sound = DecodeBand(&job);
    } catch (...) {
        band.sound = false;
    }
}

}  // namespace

bool CanDecodeInBands(const jpeg_decompress_struct& cinfo, int& periodRows)
{
    if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8 || cinfo.restart_interval == 0 ||
        cinfo.num_components != 3 || cinfo.comps_in_scan != 3 || cinfo.out_color_space != JCS_EXT_BGRX ||
        cinfo.image_height > 65535)
        return false;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int q = cinfo.comp_info[c].quant_tbl_no;
        if (q < 0 || q >= NUM_QUANT_TBLS || !cinfo.quant_tbl_ptrs[q])
            return false;
    }
    for (int c = 0; c < cinfo.comps_in_scan; ++c) {
        const jpeg_component_info* comp = cinfo.cur_comp_info[c];
        const int d = comp->dc_tbl_no, a = comp->ac_tbl_no;
        if (d < 0 || d >= NUM_HUFF_TBLS || a < 0 || a >= NUM_HUFF_TBLS || !cinfo.dc_huff_tbl_ptrs[d] ||
            !cinfo.ac_huff_tbl_ptrs[a])
            return false;
    }
    // Row r begins an interval when r MCU rows are a whole number of intervals.
    const std::uint64_t perRow = McusPerRow(cinfo), interval = cinfo.restart_interval;
    const std::uint64_t period = interval / std::gcd(interval, perRow);
    if (period > static_cast<std::uint64_t>(GeometryOf(cinfo).mcuRows / 4))
        return false;
    periodRows = static_cast<int>(period);
    return true;
}

BandsOutcome DecodeInBands(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                           int periodRows, const BandOutput& output, WorkerPool& pool, int bandRows)
{
    const Geometry g = GeometryOf(cinfo);
    RestartIndex index;
    if (!IndexBoundaries(cinfo, g, data, size, periodRows, index))
        return {BandsOutcome::FromFront, 0};
    const int threads = std::max(1, pool.Threads());
    const std::vector<bool>& wanted = *output.wanted;
    bandRows = BandHeight(g, std::count(wanted.begin(), wanted.end(), true), threads, periodRows, bandRows);
    std::vector<Band> bands = LayOutBands(cinfo, g, index, periodRows, bandRows);
    const std::size_t slots = SlotsFor(g, bandRows, threads);
    if (bands.size() < 2 || slots < 2)
        return {BandsOutcome::FromFront, 0};
    // Band i keeps its rows in slot i % slots, free again once band i -
    // slots has been handed on.
    std::vector<std::vector<std::uint32_t>> slotRows(slots);
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i].rows = &slotRows[i % slots];

    const BandHeader header = MakeBandHeader(cinfo);
    const BandContext context{&cinfo, data, &header, &wanted, g};
    Pipeline pipeline(bands, slots, pool.NewWaiter());
    // However this thread leaves, the workers are told to stop and are
    // waited for before the bands and the pipeline go.
    struct StopFirst {
        Pipeline& pipeline;
        ~StopFirst() { pipeline.Stop(); }
    };
    WorkerPool::Batch workers = pool.Start(pool.Threads(), [&](int) {
        ThreadBuffers buffers;
        for (int i; (i = pipeline.Take()) >= 0;) {
            DecodeOneBand(context, bands[static_cast<std::size_t>(i)], buffers);
            pipeline.Done(i);
        }
    });
    const StopFirst stopFirst{pipeline};

    // Hands the bands on in order, decoding here any that no thread has
    // taken yet.
    ThreadBuffers buffers;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        int taken;
        while ((taken = pipeline.TakeOrWait(static_cast<int>(i))) >= 0) {
            DecodeOneBand(context, bands[static_cast<std::size_t>(taken)], buffers);
            pipeline.Done(taken);
        }
        const Band& band = bands[i];
        if (taken == Pipeline::kStopped || !band.sound)
            return {BandsOutcome::FromFront, band.keepFrom};
        const std::uint32_t* row = band.rows->data();
        for (int y = band.keepFrom; y < band.keepTo; ++y)
            if (wanted[static_cast<std::size_t>(y)]) {
                if (!output.put(output.context, y, row))
                    return {BandsOutcome::Stopped, y};
                row += g.width;
            }
        pipeline.HandedOn(static_cast<int>(i));
    }
    return {BandsOutcome::Done, g.height};
}
