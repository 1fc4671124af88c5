#include "decode/jpeg/JpegBands.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <mutex>

#include <jerror.h>

#include "decode/jpeg/JpegEntropy.h"
#include "threads/WorkerPool.h"

// libjpeg's entropy decoder module as its other modules see it (jpegint.h;
// the same since libjpeg 6b): the band decoder wraps its MCU reader to put
// back the DC values a band's first blocks are predicted from.
struct jpeg_entropy_decoder {
    void (*start_pass)(j_decompress_ptr cinfo);
    boolean (*decode_mcu)(j_decompress_ptr cinfo, JBLOCKROW* MCU_data);
    boolean insufficient_data;
};

namespace {

bool ScanLayout(const jpeg_decompress_struct& cinfo, HuffmanTable (&dc)[NUM_HUFF_TBLS],
                HuffmanTable (&ac)[NUM_HUFF_TBLS], McuLayout& layout)
{
    bool built[2][NUM_HUFF_TBLS] = {};
    layout.blocks = 0;
    for (int c = 0; c < cinfo.comps_in_scan; ++c) {
        const jpeg_component_info* comp = cinfo.cur_comp_info[c];
        const int d = comp->dc_tbl_no, a = comp->ac_tbl_no;
        if (d < 0 || d >= NUM_HUFF_TBLS || a < 0 || a >= NUM_HUFF_TBLS || !cinfo.dc_huff_tbl_ptrs[d] ||
            !cinfo.ac_huff_tbl_ptrs[a])
            return false;
        if (!built[0][d] && !dc[d].Build(cinfo.dc_huff_tbl_ptrs[d]->bits, cinfo.dc_huff_tbl_ptrs[d]->huffval, true))
            return false;
        if (!built[1][a] && !ac[a].Build(cinfo.ac_huff_tbl_ptrs[a]->bits, cinfo.ac_huff_tbl_ptrs[a]->huffval, false))
            return false;
        built[0][d] = built[1][a] = true;
        for (int b = 0; b < comp->h_samp_factor * comp->v_samp_factor; ++b) {
            if (layout.blocks == McuLayout::kMaxBlocks)
                return false;
            layout.dc[layout.blocks] = &dc[d];
            layout.ac[layout.blocks] = &ac[a];
            layout.component[layout.blocks] = c;
            ++layout.blocks;
        }
    }
    return true;
}

// Whether a band must decode the MCU rows above and below its own: only
// libjpeg's upsampling of a component taller than it is stored reads rows
// of its neighbours (jdsample.c; its IDCT and colour conversion keep to each
// row). Once the output dimensions are worked out, each component's IDCT
// scaling is known; reduced pictures have their colour scaled up in the IDCT
// itself and need none. Any vertical upsampling at all keeps them, whether
// or not its kind reads them.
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

// The header of every band: the picture's tables, frame and scan as libjpeg
// read them, without anything else the file held. A band's height goes in
// the two bytes at `heightAt`.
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

// The eight bytes from byte `i` of `in` shifted left by `shift` bits, the
// first byte highest.
std::uint64_t ShiftedWord(const std::uint8_t* in, std::size_t i, unsigned shift)
{
    std::uint64_t word;
    std::memcpy(&word, in + i, 8);
    word = __builtin_bswap64(word);
    return shift == 0 ? word : word << shift | in[i + 8] >> (8 - shift);
}

// Writes the data's bits [from, to) at `p`, stuffed again, eight bytes at a
// time where none of them is 0xFF; at the `end`, the last byte filled with 1
// bits and the end-of-image marker after it. Elsewhere `to - from` must be
// whole bytes. Writes at most twice the bytes, and two more; returns where
// it stopped.
std::uint8_t* PutBits(std::uint8_t* p, const std::uint8_t* data, std::uint64_t from, std::uint64_t to, bool end)
{
    const std::size_t bytes = static_cast<std::size_t>((to - from + 7) / 8);
    const std::uint8_t* in = data + from / 8;
    const unsigned shift = static_cast<unsigned>(from & 7);
    const std::size_t words = bytes > 0 ? (bytes - 1) / 8 : 0;   // the last byte is written alone
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t word = ShiftedWord(in, w * 8, shift);
        if (!HasByteFF(word)) {
            const std::uint64_t stored = __builtin_bswap64(word);
            std::memcpy(p, &stored, 8);
            p += 8;
            continue;
        }
        for (int b = 7; b >= 0; --b) {
            const auto byte = static_cast<std::uint8_t>(word >> (8 * b));
            *p++ = byte;
            if (byte == 0xFF)
                *p++ = 0;
        }
    }
    for (std::size_t i = words * 8; i < bytes; ++i) {
        auto byte = static_cast<std::uint8_t>(shift == 0 ? in[i] : (in[i] << shift | in[i + 1] >> (8 - shift)));
        if (i + 1 == bytes && (to - from) % 8 != 0)
            byte |= static_cast<std::uint8_t>(0xFF >> ((to - from) % 8));
        *p++ = byte;
        if (byte == 0xFF)
            *p++ = 0;
    }
    if (end) {
        *p++ = 0xFF;
        *p++ = JPEG_EOI;
    }
    return p;
}

// A band's bytes as libjpeg reads them, made a piece at a time so that a
// band needs no copy of its data: its header, then its bits stuffed again,
// then the end-of-image marker.
constexpr std::size_t kPieceBytes = 64 * 1024;

struct BandSource {
    jpeg_source_mgr pub;
    const std::uint8_t* header;
    std::size_t headerSize;
    const std::uint8_t* data;
    std::uint64_t next, to;    // the bits still to give
    bool headerGiven;
    std::uint8_t* piece;       // 2 * kPieceBytes + 2 bytes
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
    } else if (src->next < src->to) {
        const std::uint64_t until = std::min(src->to, src->next + kPieceBytes * 8);
        const std::uint8_t* p = PutBits(src->piece, src->data, src->next, until, until == src->to);
        src->next = until;
        src->pub.next_input_byte = src->piece;
        src->pub.bytes_in_buffer = static_cast<std::size_t>(p - src->piece);
    } else {
        // Read past the end, which the marker above ends: as libjpeg's own
        // sources do, more end markers.
        src->pub.next_input_byte = kEnd;
        src->pub.bytes_in_buffer = sizeof kEnd;
    }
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

// One band: the picture's MCU rows [top, bottom) decoded, its output rows
// [keepFrom, keepTo) kept where wanted.
struct Band {
    int top, bottom;
    int keepFrom, keepTo;
    std::vector<std::uint32_t>* rows;  // the wanted kept rows, one after another
    int code = 0;                      // libjpeg's error, or 0
    bool done = false;
};

struct BandErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void BandErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<BandErrors*>(cinfo->err)->jump, 1); }
void BandIgnoreMessage(j_common_ptr, int) {}
void BandIgnoreOutput(j_common_ptr) {}

// The band decoder's own state, reached through client_data.
struct BandDecoding {
    boolean (*decodeMcu)(j_decompress_ptr, JBLOCKROW*);
    std::uint32_t dc[3];
};

// libjpeg's MCU reader, then each block's DC value moved by the value the
// band's data are predicted from (in libjpeg's 16-bit coefficients, where a
// sum wraps as it would have from the front).
boolean DecodeMcuInBand(j_decompress_ptr cinfo, JBLOCKROW* data)
{
    const auto* band = static_cast<const BandDecoding*>(cinfo->client_data);
    if (!band->decodeMcu(cinfo, data))
        return FALSE;
    if (data)
        for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
            JCOEF& value = data[b][0][0];
            value = static_cast<JCOEF>(static_cast<std::uint16_t>(
                static_cast<std::uint16_t>(value) + band->dc[cinfo->MCU_membership[b]]));
        }
    return TRUE;
}

// The wanted rows that bands decoded ahead of the one being handed on keep
// at most, all bands together, when the band's height is chosen: at full
// width, 24 KB a row for a 6000-pixel photo.
constexpr std::uint64_t kRowsInFlight = 4u << 20;

struct ThreadBuffers {
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> piece;
    std::vector<std::uint32_t> scratch;
};

struct BandJob {
    const jpeg_decompress_struct* picture;
    BandSource* source;
    const std::vector<bool>* wanted;
    const McuStart* start;     // of the band's first MCU, with the DC values it is predicted from
    int firstRow;              // the band picture's first output row in the picture
    Band* band;
    std::uint32_t* scratch;    // one row for rows nobody wants
};

// libjpeg on one band, with nothing but plain data below the jump point.
int DecodeBand(const BandJob* job)
{
    jpeg_decompress_struct cinfo;
    BandErrors err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = BandErrorExit;
    err.pub.emit_message = BandIgnoreMessage;
    err.pub.output_message = BandIgnoreOutput;
    if (setjmp(err.jump)) {
        const int code = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return code;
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
    BandDecoding decoding{cinfo.entropy->decode_mcu, {}};
    for (int c = 0; c < 3; ++c)
        decoding.dc[c] = static_cast<std::uint32_t>(job->start->dc[c]);
    cinfo.client_data = &decoding;
    cinfo.entropy->decode_mcu = DecodeMcuInBand;

    Band& band = *job->band;
    const std::vector<bool>& wanted = *job->wanted;
    std::uint32_t* out = band.rows->data();
    const JDIMENSION width = cinfo.output_width;
    for (int y = job->firstRow; y < band.keepTo; ++y) {
        const bool keep = y >= band.keepFrom && wanted[static_cast<std::size_t>(y)];
        JSAMPROW row = reinterpret_cast<JSAMPROW>(keep ? out : job->scratch);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (!keep)
            continue;
        for (JDIMENSION x = 0; x < width; ++x)
            out[x] &= 0x00FFFFFF;
        out += width;
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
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

}  // namespace

bool CanDecodeInBands(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8 || cinfo.restart_interval != 0 ||
        cinfo.num_components != 3 || cinfo.comps_in_scan != 3 || cinfo.out_color_space != JCS_EXT_BGRX ||
        cinfo.image_height > 65535)
        return false;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int q = cinfo.comp_info[c].quant_tbl_no;
        if (q < 0 || q >= NUM_QUANT_TBLS || !cinfo.quant_tbl_ptrs[q])
            return false;
    }
    return true;
}

int DecodeInBands(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                  const BandOutput& output, WorkerPool& pool, int bandRows)
{
    const int threads = std::max(1, pool.Threads());
    HuffmanTable dc[NUM_HUFF_TBLS], ac[NUM_HUFF_TBLS];
    McuLayout layout;
    if (!ScanLayout(cinfo, dc, ac, layout))
        return kBandsNotFound;
    const int mcuWidth = cinfo.max_h_samp_factor * DCTSIZE, mcuHeight = cinfo.max_v_samp_factor * DCTSIZE;
    const std::uint64_t mcusPerRow = (cinfo.image_width + mcuWidth - 1) / static_cast<unsigned>(mcuWidth);
    const int mcuRows = static_cast<int>((cinfo.image_height + mcuHeight - 1) / static_cast<unsigned>(mcuHeight));
    std::vector<McuStart> rowStarts;
    if (!FindMcuStarts(data, size, layout, mcusPerRow * static_cast<unsigned>(mcuRows), mcusPerRow, threads + 1, pool,
                       rowStarts))
        return kBandsNotFound;

    // Output rows per MCU row; libjpeg's reductions divide an MCU's height.
    const int rowsPerMcu = mcuHeight * static_cast<int>(cinfo.scale_num) / static_cast<int>(cinfo.scale_denom);
    const int height = static_cast<int>(cinfo.output_height), width = static_cast<int>(cinfo.output_width);
    const std::vector<bool>& wanted = *output.wanted;
    if (bandRows <= 0) {
        // A few bands a thread, not so thin that the MCU rows above and
        // below, which each band decodes as well, cost much, and keeping
        // kRowsInFlight bytes of wanted rows in all (a band's worth for each
        // thread, as bands wait to be handed on in order).
        const std::uint64_t wantedRows = static_cast<std::uint64_t>(std::count(wanted.begin(), wanted.end(), true));
        const std::uint64_t slotBytes = kRowsInFlight / static_cast<unsigned>(threads);
        bandRows = std::clamp((mcuRows + 3 * threads - 1) / (3 * threads), 2, 32);
        while (bandRows > 4 &&
               wantedRows * bandRows / static_cast<unsigned>(mcuRows) * static_cast<unsigned>(width) * 4 > slotBytes)
            --bandRows;
    }
    std::vector<Band> bands;
    const int neighbours = BandsNeedNeighbours(cinfo) ? 1 : 0;
    for (int first = 0; first < mcuRows; first += bandRows) {
        const int last = std::min(mcuRows, first + bandRows);
        Band band;
        band.top = std::max(0, first - neighbours);
        band.bottom = std::min(mcuRows, last + neighbours);
        band.keepFrom = first * rowsPerMcu;
        band.keepTo = std::min(height, last * rowsPerMcu);
        bands.push_back(band);
    }

    const BandHeader header = MakeBandHeader(cinfo);
    // Each thread keeps its band's header, a piece of its bytes and a row for
    // rows nobody wants.
    auto decode = [&](int index, ThreadBuffers& buffers) {
        Band& band = bands[static_cast<std::size_t>(index)];
        try {
            const unsigned pixels = band.bottom == mcuRows
                                        ? cinfo.image_height - static_cast<unsigned>(band.top * mcuHeight)
                                        : static_cast<unsigned>((band.bottom - band.top) * mcuHeight);
            buffers.header = header.bytes;
            buffers.header[header.heightAt] = static_cast<std::uint8_t>(pixels >> 8);
            buffers.header[header.heightAt + 1] = static_cast<std::uint8_t>(pixels);
            buffers.piece.resize(2 * kPieceBytes + 2);
            BandSource source{};
            source.pub.init_source = BandSourceStart;
            source.pub.fill_input_buffer = BandSourceFill;
            source.pub.skip_input_data = BandSourceSkip;
            source.pub.resync_to_restart = jpeg_resync_to_restart;
            source.pub.term_source = BandSourceEnd;
            source.header = buffers.header.data();
            source.headerSize = buffers.header.size();
            source.data = data;
            source.next = rowStarts[static_cast<std::size_t>(band.top)].bit;
            source.to = rowStarts[static_cast<std::size_t>(band.bottom)].bit;
            source.piece = buffers.piece.data();
            std::size_t kept = 0;
            for (int y = band.keepFrom; y < band.keepTo; ++y)
                kept += wanted[static_cast<std::size_t>(y)];
            band.rows->resize(kept * static_cast<std::size_t>(width));
            buffers.scratch.resize(static_cast<std::size_t>(width));
            const McuStart* start = &rowStarts[static_cast<std::size_t>(band.top)];
            const BandJob job{&cinfo, &source, &wanted, start, band.top * rowsPerMcu, &band, buffers.scratch.data()};
            band.code = DecodeBand(&job);
        } catch (...) {
            band.code = JERR_OUT_OF_MEMORY;
        }
    };
    // Band i keeps its rows in slot i % slots, free again once band i -
    // slots has been handed on.
    const std::size_t slots = static_cast<std::size_t>(threads);
    std::vector<std::vector<std::uint32_t>> slotRows(slots);
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i].rows = &slotRows[i % slots];
    Pipeline pipeline(bands, slots, pool.NewWaiter());
    // However this thread leaves, the pool's threads stop and are waited
    // for before what they use goes.
    struct Ending {
        Pipeline& pipeline;
        WorkerPool& pool;
        ~Ending()
        {
            pipeline.Stop();
            pool.Join();
        }
    } ending{pipeline, pool};
    pool.OnEach([&] {
        ThreadBuffers buffers;
        for (int index; (index = pipeline.Take()) >= 0;) {
            decode(index, buffers);
            pipeline.Done(index);
        }
    });

    int code = 0;
    ThreadBuffers buffers;
    for (std::size_t index = 0; index < bands.size() && code == 0; ++index) {
        int taken;
        while ((taken = pipeline.TakeOrWait(static_cast<int>(index))) >= 0) {
            decode(taken, buffers);
            pipeline.Done(taken);
        }
        if (taken == Pipeline::kStopped)
            break;
        Band& band = bands[index];
        if (band.code != 0) {
            code = band.code;
            break;
        }
        const std::uint32_t* row = band.rows->data();
        for (int y = band.keepFrom; y < band.keepTo && code == 0; ++y)
            if (wanted[static_cast<std::size_t>(y)]) {
                if (!output.put(output.context, y, row))
                    code = kBandsStopped;
                row += width;
            }
        pipeline.HandedOn(static_cast<int>(index));
    }
    return code;
}
