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

// Blocks are read whole, so that libjpeg meets the file's bytes at the same
// places in its buffer however the stream hands them over: libjpeg-turbo's
// Huffman decoder takes another way through data near the end of its buffer,
// and on some damaged data the two ways give different pixels.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::size_t got = 0;
    while (got < kInputBlock) {
        std::size_t more = 0;
        if (!src->stream->Read(src->buffer + got, kInputBlock - got, more))
            ERREXIT(cinfo, JERR_FILE_READ);
        if (more == 0)
            break;
        got += more;
    }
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

// The rest of the file read ahead for decoding in bands, from the first
// byte of the scan's data, and what gives it back to libjpeg when the
// picture is decoded from the front after all: in the caller's frame, above
// the jump point. libjpeg's buffer still holds the first bytes; the others
// come after them in the blocks the file would have given.
class ReadAhead final : public ByteStream {
public:
    // Not zeroed when made, but touched on several threads before the
    // file's bytes are read over it.
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;    // read
    std::size_t given = 0;   // to libjpeg, its buffer's bytes among them
    bool readFailed = false;
    ByteStream* rest = nullptr;   // the stream after them

    bool Read(std::uint8_t* buffer, std::size_t want, std::size_t& got) noexcept override
    {
        got = std::min(want, size - given);
        if (got > 0) {
            std::memcpy(buffer, data.get() + given, got);
            given += got;
            return true;
        }
        return !readFailed && rest->Read(buffer, want, got);
    }
};

struct DecodeJob {
    ByteStream* input;
    RowSink* sink;
    const JpegLimits* limits;
    ExifTurn turn;
    const JpegThreads* threads;
    ReadAhead* readAhead;
    std::exception_ptr* sinkFailure;   // in the caller's frame, above the jump point
    int* handedOn;                     // rows handed on by the bands: the next one from the front
};

// The sink's calls are made inside the jump frame, where nothing may unwind:
// one that throws leaves its exception with the caller, which throws it again
// once libjpeg has let go of everything, and the decoding stops.
constexpr int kSinkThrew = -3;
// The bands were not used or not all: the picture is decoded from the front.
constexpr int kBandsNotFound = -4;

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

// Fresh memory faults on the first touch of each of its pages. Touched by
// the read, those faults come one after another; touched first on every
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
    const auto* job = static_cast<const DecodeJob*>(context);
    *job->handedOn = y + 1;
    return CallSink(job, [&](RowSink& sink) { sink.PutRow(y, row); });
}

int ThreadsFor(const JpegThreads& options)
{
    return options.threads > 0 ? options.threads
                               : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
}

// Whether the picture is decoded in bands (see JpegThreads): `periodRows`
// gets how often its rows of MCUs begin a restart interval.
bool WantsBands(const DecodeJob* job, const jpeg_decompress_struct& cinfo, int threads, int& periodRows)
{
    const JpegThreads& options = *job->threads;
    const std::uint64_t streamLeft = job->input->Left();
    return threads >= 2 && (cinfo.scale_denom != 1 || options.fullSize || job->sink->DrawsSeveral()) &&
           static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height >= options.minPixels &&
           CanDecodeInBands(cinfo, periodRows) && streamLeft != ByteStream::kUnknown &&
           cinfo.src->bytes_in_buffer + streamLeft <= job->limits->maxMemory / 2;
}

// Reads the rest of the file into the read-ahead, whose memory the pool's
// threads touch first, and makes it libjpeg's stream from the end of its
// buffer on. False, with nothing changed, when there is no memory for it.
bool ReadRestAhead(const DecodeJob* job, jpeg_decompress_struct* cinfo, WorkerPool& pool)
{
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    const std::size_t buffered = src->pub.bytes_in_buffer;
    const std::size_t left = buffered + static_cast<std::size_t>(job->input->Left());
    ReadAhead& ahead = *job->readAhead;
    ahead.data.reset(new (std::nothrow) std::uint8_t[left]);
    if (!ahead.data)
        return false;
    TouchInParts(ahead.data.get(), left, pool);
    if (buffered > 0)
        std::memcpy(ahead.data.get(), src->pub.next_input_byte, buffered);
    ahead.size = ahead.given = buffered;
    while (ahead.size < left) {
        std::size_t got = 0;
        if (!job->input->Read(ahead.data.get() + ahead.size, left - ahead.size, got)) {
            ahead.readFailed = true;
            break;
        }
        if (got == 0)
            break;
        ahead.size += got;
    }
    ahead.rest = job->input;
    src->stream = &ahead;
    return true;
}

// Decodes the picture in bands when it is worth it and can be, once its
// header is read and the sink has begun. Returns kBandsNotFound when it is
// to be decoded from the front, handing on the rows from *job->handedOn.
// Only plain calls on `cinfo` are made here, none that can jump.
int TryBands(const DecodeJob* job, jpeg_decompress_struct* cinfo)
{
    const JpegThreads& options = *job->threads;
    const int threads = ThreadsFor(options);
    int periodRows = 0;
    if (!WantsBands(job, *cinfo, threads, periodRows))
        return kBandsNotFound;
    try {
        // Started now, most threads are there by the time the memory for
        // the data is touched, and all by the time the bands are decoded.
        WorkerPool pool(threads, options.waiter,
                        options.leaveThreads ? WorkerPool::Ending::Leave : WorkerPool::Ending::Wait);
        if (!ReadRestAhead(job, cinfo, pool))
            return kBandsNotFound;
        std::vector<bool> wanted(cinfo->output_height);
        if (!CallSink(job, [&](RowSink& sink) {
                for (std::size_t y = 0; y < wanted.size(); ++y)
                    wanted[y] = sink.Wants(static_cast<int>(y));
            }))
            return kSinkThrew;
        const BandOutput output{&wanted, PutBandRow, const_cast<DecodeJob*>(job)};
        const ReadAhead& ahead = *job->readAhead;
        const BandsOutcome outcome =
            DecodeInBands(*cinfo, ahead.data.get(), ahead.size, periodRows, output, pool, options.bandRows);
        if (outcome.kind == BandsOutcome::Stopped)
            return kSinkThrew;
        return outcome.kind == BandsOutcome::Done ? 0 : kBandsNotFound;
    } catch (...) {
        // Out of memory: the rows not handed on come from the front.
        return *job->sinkFailure ? kSinkThrew : kBandsNotFound;
    }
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
    const int handedOn = *job->handedOn;
    jpeg_start_decompress(&cinfo);

    const JDIMENSION stride = cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components);
    JSAMPARRAY scanline = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
    auto* row = static_cast<std::uint32_t*>((*cinfo.mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, static_cast<std::size_t>(cinfo.output_width) * 4));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, scanline, 1);
        if (y < handedOn)
            continue;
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
    int handedOn = 0;
    const DecodeJob job{&input, &sink, &limits, turn, &threads, &readAhead, &sinkFailure, &handedOn};
    const int code = RunDecoder(&job);
    if (sinkFailure)
        std::rethrow_exception(sinkFailure);
    if (code == 0)
        sink.Finish();
    return code;
}
