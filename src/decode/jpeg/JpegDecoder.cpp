#include "decode/jpeg/JpegDecoder.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "decode/jpeg/ExifOrientation.h"
#include "decode/jpeg/JpegBands.h"
#include "decode/jpeg/JpegEntropy.h"
#include "threads/WorkerPool.h"

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;

// libjpeg's default error_exit ends the process; this one jumps back.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int refusal;   // the limit that stopped the decoding, or 0
};

void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg calls its progress monitor before it reads each block row of input
// and each marker, so a scan beyond the limit is refused as it begins.
struct ScanCounter {
    jpeg_progress_mgr pub;
    int maxScans;
};

void CountScans(j_common_ptr cinfo)
{
    const auto* counter = reinterpret_cast<const ScanCounter*>(cinfo->progress);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > counter->maxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        err->refusal = kJpegTooManyScans;
        std::longjmp(err->jump, 1);
    }
}

void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

struct StreamSource {
    jpeg_source_mgr pub;
    ByteStream* stream;
    JOCTET* buffer;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::size_t got = 0;
    if (!src->stream->Read(src->buffer, kInputBlock, got))
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got == 0) {
        // A truncated file: end it with a fake end-of-image marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* src = cinfo->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void UseStream(j_decompress_ptr cinfo, ByteStream* stream)
{
    auto* src = static_cast<StreamSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamSource)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kInputBlock));
    src->stream = stream;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    cinfo->src = &src->pub;
}

// The orientation from the first APP1 segment that holds Exif data, read as
// libjpeg meets the markers of the header; other APP1 segments are skipped,
// as libjpeg skips them by default, so memory stays one segment whatever
// the file holds.
struct ExifScan {
    JOCTET* buffer;
    bool seen;
    int orientation;
};

constexpr unsigned kMaxSegment = 65533;   // a marker's 16-bit length less its own two bytes

unsigned MarkerByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0)
        (*src->fill_input_buffer)(cinfo);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

boolean ReadApp1(j_decompress_ptr cinfo)
{
    auto* scan = static_cast<ExifScan*>(cinfo->client_data);
    const unsigned high = MarkerByte(cinfo);
    const long length = static_cast<long>(high << 8 | MarkerByte(cinfo)) - 2;
    if (length <= 0)
        return TRUE;
    if (scan->seen) {
        (*cinfo->src->skip_input_data)(cinfo, length);
        return TRUE;
    }
    for (long i = 0; i < length; ++i)
        scan->buffer[i] = static_cast<JOCTET>(MarkerByte(cinfo));
    static const JOCTET kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (length >= 6 && std::memcmp(scan->buffer, kExif, sizeof kExif) == 0) {
        scan->seen = true;
        scan->orientation = ReadExifOrientation(scan->buffer, static_cast<std::size_t>(length));
    }
    return TRUE;
}

std::uint32_t FromCmyk(int c, int m, int y, int k, bool inverted)
{
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    auto mul = [](int a, int b) { return static_cast<std::uint32_t>((a * b + 127) / 255); };
    return PackRgb(mul(c, k), mul(m, k), mul(y, k));
}

void ConvertScanline(const j_decompress_ptr cinfo, const JSAMPLE* in, std::uint32_t* out)
{
    const JDIMENSION width = cinfo->output_width;
    switch (cinfo->out_color_space) {
    case JCS_GRAYSCALE: {
        const JSAMPLE* map = cinfo->colormap[0];
        for (JDIMENSION x = 0; x < width; ++x) {
            const std::uint32_t v = map[in[x]];
            out[x] = PackRgb(v, v, v);
        }
        break;
    }
    case JCS_CMYK: {
        const bool inverted = cinfo->saw_Adobe_marker;
        for (JDIMENSION x = 0; x < width; ++x, in += 4)
            out[x] = FromCmyk(in[0], in[1], in[2], in[3], inverted);
        break;
    }
    default:
        // Blue, green, red and a filler byte: the pixel as it is, on the
        // little-endian machines the program runs on.
        std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
        for (JDIMENSION x = 0; x < width; ++x)
            out[x] &= 0x00FFFFFF;
        break;
    }
}

std::uint64_t RoundUp(std::uint64_t value, int step)
{
    return (value + step - 1) / static_cast<std::uint64_t>(step) * static_cast<std::uint64_t>(step);
}

// What the decoder will hold at once, from the headers alone: the
// coefficients of the whole picture when it comes in more than one scan (as
// libjpeg's whole-image buffers lay them out), and for every file a generous
// allowance for the rows in flight: a few block rows of each component at
// each stage, and the output rows.
std::uint64_t NeededMemory(const jpeg_decompress_struct& cinfo)
{
    const bool multiScan = cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components;
    std::uint64_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const std::uint64_t blocksWide = RoundUp(comp.width_in_blocks, comp.h_samp_factor);
        if (multiScan)
            bytes += blocksWide * RoundUp(comp.height_in_blocks, comp.v_samp_factor) * sizeof(JBLOCK);
        bytes += blocksWide * DCTSIZE * comp.v_samp_factor * DCTSIZE * 4;
    }
    return bytes + static_cast<std::uint64_t>(cinfo.output_width) * (cinfo.output_components + 4) * 4;
}

// The scan's data read ahead for decoding in bands, and what gives them
// back to libjpeg when the picture is decoded from the front after all: in
// the caller's frame, above the jump point.
class ReadAhead final : public ByteStream {
public:
    // Unstuffed, then kEntropyPadding zero bytes; not zeroed when made, but
    // touched on several threads before the file's bytes are read over it.
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t length = 0;           // of the unstuffed data
    std::vector<std::uint8_t> tail;   // the bytes from the marker that ended them on, as read
    bool readFailed = false;
    ByteStream* rest = nullptr;       // the stream after the tail

    // The data stuffed again, exactly as they were read, then the tail and
    // the rest of the stream.
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept override
    {
        got = 0;
        while (got < size && (pendingZero_ || next_ < length)) {
            if (pendingZero_) {
                buffer[got++] = 0;
                pendingZero_ = false;
                continue;
            }
            const std::uint8_t byte = data[next_++];
            buffer[got++] = byte;
            pendingZero_ = byte == 0xFF;
        }
        const std::size_t fromTail = std::min(size - got, tail.size() - tailNext_);
        if (fromTail > 0)
            std::memcpy(buffer + got, tail.data() + tailNext_, fromTail);
        tailNext_ += fromTail;
        got += fromTail;
        if (got > 0)
            return true;
        return !readFailed && rest->Read(buffer, size, got);
    }

private:
    std::size_t next_ = 0;
    std::size_t tailNext_ = 0;
    bool pendingZero_ = false;
};

struct DecodeJob {
    ByteStream* input;
    RowSink* sink;
    const JpegLimits* limits;
    ExifTurn turn;
    const JpegThreads* threads;
    ReadAhead* readAhead;
    std::exception_ptr* sinkFailure;   // in the caller's frame, above the jump point
};

// The sink's calls are made inside the jump frame, where nothing may unwind:
// one that throws leaves its exception with the caller, which throws it again
// once libjpeg has let go of everything, and the decoding stops.
constexpr int kSinkThrew = -3;

template <typename Call>
bool CallSink(const DecodeJob* job, Call call) noexcept
{
    try {
        call(*job->sink);
        return true;
    } catch (...) {
        *job->sinkFailure = std::current_exception();
        return false;
    }
}

// Lets go of everything libjpeg holds, on every road out of the decoding.
int EndDecoding(jpeg_decompress_struct* cinfo, int code)
{
    jpeg_destroy_decompress(cinfo);
    return code;
}

// The largest of libjpeg's reductions (1/8, 1/4, 1/2) that leaves the upright
// picture at least minWidth x minHeight; 1 when even a half is too small.
unsigned Reduction(int uprightWidth, int uprightHeight, int minWidth, int minHeight)
{
    for (const unsigned denominator : {8u, 4u, 2u})
        if (minWidth > 0 && minHeight > 0 && uprightWidth / static_cast<int>(denominator) >= minWidth &&
            uprightHeight / static_cast<int>(denominator) >= minHeight)
            return denominator;
    return 1;
}

// Takes the stuffed zero bytes out of the scan data read into `ahead`, in
// place, up to the first marker, on the pool's threads; the bytes from the
// marker on go to the tail. True when a marker ends the data.
bool Unstuff(ReadAhead& ahead, std::size_t size, WorkerPool& pool)
{
    const Unstuffed unstuffed = UnstuffScanData(ahead.data.get(), size, pool);
    ahead.length = unstuffed.length;
    if (unstuffed.marker < size)
        ahead.tail.assign(ahead.data.get() + unstuffed.marker, ahead.data.get() + size);
    return unstuffed.marker + 1 < size;
}

// Fresh memory faults on the first touch of each of its pages. Touched by
// the read, those faults come one after another (9.5 MB took 25 to 35 ms so
// under Wine, beside the packing of the tiles kept); touched first on every
// thread of the pool at once, the memory is there for the read to fill.
void TouchInParts(std::uint8_t* data, std::size_t size, WorkerPool& pool)
{
    constexpr std::size_t kPart = std::size_t{1} << 20;
    pool.ForEach(static_cast<int>((size + kPart - 1) / kPart), [&](int i) {
        const std::size_t from = static_cast<std::size_t>(i) * kPart;
        std::memset(data + from, 0, std::min(kPart, size - from));
    });
}

int CodeOf(int libjpegCode)
{
    // Beyond JPEG's largest side, or beyond the memory libjpeg may use
    // (it has no backing store to spill to) or can get.
    if (libjpegCode == JERR_IMAGE_TOO_BIG || libjpegCode == JERR_NO_BACKING_STORE ||
        libjpegCode == JERR_OUT_OF_MEMORY)
        return kJpegTooLarge;
    return libjpegCode;
}

bool PutBandRow(void* context, int y, const std::uint32_t* row)
{
    return CallSink(static_cast<const DecodeJob*>(context), [&](RowSink& sink) { sink.PutRow(y, row); });
}

// Decodes the picture in bands when it can be (see JpegThreads), once its
// header is read and the sink has begun. Returns kBandsNotFound when it is
// to be decoded from the front: libjpeg's source then gives back whatever
// was read ahead. Only plain calls on `cinfo` are made here, none that can
// jump, and nothing goes to the sink before the bands are found.
int TryBands(const DecodeJob* job, jpeg_decompress_struct* cinfo)
{
    const JpegThreads& options = *job->threads;
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    const std::uint64_t streamLeft = job->input->Left();
    if (threads < 2 || (cinfo->scale_denom == 1 && !options.fullSize && !job->sink->DrawsSeveral()) ||
        static_cast<std::uint64_t>(cinfo->image_width) * cinfo->image_height < options.minPixels ||
        !CanDecodeInBands(*cinfo) || streamLeft == ByteStream::kUnknown ||
        src->pub.bytes_in_buffer + streamLeft > job->limits->maxMemory / 2)
        return kBandsNotFound;
    const std::uint64_t left = src->pub.bytes_in_buffer + streamLeft;
    // Started now, most threads are there by the time the memory for the
    // data is touched, and all by the time the rows are looked for.
    WorkerPool pool(threads, options.waiter,
                    options.leaveThreads ? WorkerPool::Ending::Leave : WorkerPool::Ending::Wait);

    ReadAhead& ahead = *job->readAhead;
    ahead.data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(left) + kEntropyPadding]);
    if (!ahead.data)
        return kBandsNotFound;
    TouchInParts(ahead.data.get(), static_cast<std::size_t>(left), pool);
    if (src->pub.bytes_in_buffer > 0)
        std::memcpy(ahead.data.get(), src->pub.next_input_byte, src->pub.bytes_in_buffer);
    std::size_t have = src->pub.bytes_in_buffer;
    while (have < left) {
        std::size_t got = 0;
        if (!job->input->Read(ahead.data.get() + have, static_cast<std::size_t>(left) - have, got)) {
            ahead.readFailed = true;
            break;
        }
        if (got == 0)
            break;
        have += got;
    }
    bool ended = false;
    try {
        ended = Unstuff(ahead, have, pool);
    } catch (...) {
        return kJpegTooLarge;   // no memory for the tail: nothing to go back to
    }
    std::memset(ahead.data.get() + ahead.length, 0, kEntropyPadding);
    ahead.rest = job->input;
    src->stream = &ahead;
    src->pub.bytes_in_buffer = 0;
    // Only data that end with the end-of-image marker decode alike in bands.
    if (!ended || ahead.tail.size() < 2 || ahead.tail[1] != JPEG_EOI)
        return kBandsNotFound;

    std::vector<bool> wanted;
    int code = kBandsNotFound;
    try {
        wanted.resize(cinfo->output_height);
        if (!CallSink(job, [&](RowSink& sink) {
                for (std::size_t y = 0; y < wanted.size(); ++y)
                    wanted[y] = sink.Wants(static_cast<int>(y));
            }))
            return kSinkThrew;
        const BandOutput output{&wanted, PutBandRow, const_cast<DecodeJob*>(job)};
        code = DecodeInBands(*cinfo, ahead.data.get(), ahead.length, output, pool, options.bandRows);
    } catch (...) {
        return kJpegTooLarge;
    }
    if (code == kBandsStopped)
        return kSinkThrew;
    return code == kBandsNotFound ? code : CodeOf(code);
}

// Everything libjpeg does happens here, with nothing but plain data below the
// jump point, so a longjmp out of libjpeg skips no destructor.
int RunDecoder(const DecodeJob* job)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = IgnoreMessage;
    err.pub.output_message = IgnoreOutput;
    err.refusal = 0;
    ScanCounter counter;
    counter.pub.progress_monitor = CountScans;
    counter.maxScans = job->limits->maxScans;
    if (setjmp(err.jump)) {
        return EndDecoding(&cinfo, err.refusal ? err.refusal : CodeOf(err.pub.msg_code));
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(job->limits->maxMemory, LONG_MAX));
    cinfo.progress = &counter.pub;
    UseStream(&cinfo, job->input);
    ExifScan exif{nullptr, false, 1};
    if (job->turn == ExifTurn::Apply) {
        exif.buffer = static_cast<JOCTET*>(
            (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, kMaxSegment));
        cinfo.client_data = &exif;
        jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
    }
    jpeg_read_header(&cinfo, TRUE);
    const Orientation orientation = Orientation::FromExif(exif.orientation);
    int minWidth = 0, minHeight = 0;
    bool reduced = false;
    if (!CallSink(job, [&](RowSink& sink) { reduced = sink.TakesReduced(minWidth, minHeight); }))
        return EndDecoding(&cinfo, kSinkThrew);

    cinfo.scale_num = 1;
    cinfo.scale_denom = reduced ? Reduction(orientation.UprightWidth(static_cast<int>(cinfo.image_width),
                                                                     static_cast<int>(cinfo.image_height)),
                                            orientation.UprightHeight(static_cast<int>(cinfo.image_width),
                                                                      static_cast<int>(cinfo.image_height)),
                                            minWidth, minHeight)
                                  : 1;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_block_smoothing = TRUE;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
        cinfo.dither_mode = JDITHER_FS;
    } else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        cinfo.out_color_space = JCS_CMYK;
    } else {
        cinfo.out_color_space = JCS_EXT_BGRX;
    }
    jpeg_calc_output_dimensions(&cinfo);

    const int width = static_cast<int>(cinfo.output_width), height = static_cast<int>(cinfo.output_height);
    if (static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height > job->limits->maxPixels ||
        NeededMemory(cinfo) > job->limits->maxMemory)
        return EndDecoding(&cinfo, kJpegTooLarge);
    bool started = false;
    if (!CallSink(job, [&](RowSink& sink) {
            started = orientation.IsIdentity() ? sink.Begin(width, height)
                                               : sink.BeginTurned(width, height, orientation);
        }))
        return EndDecoding(&cinfo, kSinkThrew);
    if (!started)
        return EndDecoding(&cinfo, kJpegTooLarge);
    if (const int code = TryBands(job, &cinfo); code != kBandsNotFound)
        return EndDecoding(&cinfo, code);
    jpeg_start_decompress(&cinfo);

    const JDIMENSION stride = cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components);
    JSAMPARRAY scanline = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
    auto* row = static_cast<std::uint32_t*>((*cinfo.mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, static_cast<std::size_t>(cinfo.output_width) * 4));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, scanline, 1);
        bool wanted = false;
        if (!CallSink(job, [&](RowSink& sink) { wanted = sink.Wants(y); }))
            return EndDecoding(&cinfo, kSinkThrew);
        if (!wanted)
            continue;
        ConvertScanline(&cinfo, scanline[0], row);
        if (!CallSink(job, [&](RowSink& sink) { sink.PutRow(y, row); }))
            return EndDecoding(&cinfo, kSinkThrew);
    }
    jpeg_finish_decompress(&cinfo);
    return EndDecoding(&cinfo, 0);
}

}  // namespace

int DecodeJpeg(ByteStream& input, RowSink& sink, const JpegLimits& limits, ExifTurn turn, const JpegThreads& threads)
{
    std::exception_ptr sinkFailure;
    ReadAhead readAhead;
    const DecodeJob job{&input, &sink, &limits, turn, &threads, &readAhead, &sinkFailure};
    const int code = RunDecoder(&job);
    if (sinkFailure)
        std::rethrow_exception(sinkFailure);
    if (code == 0)
        sink.Finish();
    return code;
}
