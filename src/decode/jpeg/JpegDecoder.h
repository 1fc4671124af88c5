#pragma once
#include <cstddef>
#include <cstdint>

#include "decode/ByteStream.h"
#include "decode/Image.h"
#include "threads/Waiter.h"

// What a picture may cost before it is refused. No photograph comes near:
// a 6000x4000 progressive file needs 70 to 140 MiB and has about 10 scans,
// while a few kilobytes of crafted headers can claim gigabytes or minutes.
struct JpegLimits {
    // Everything the decoder holds at once; a progressive (or any multi-scan)
    // file keeps every coefficient of the picture, 2 bytes per sample.
    std::uint64_t maxMemory = 256ull * 1024 * 1024;
    // Each pixel is decoded, converted and dithered even when the sink
    // keeps few rows: this bounds the time of a picture that fits in memory.
    std::uint64_t maxPixels = 16384ull * 16384;
    // Encoders write 10 scans or so; crafted files repeat empty ones, and
    // every scan walks the whole picture.
    int maxScans = 100;
};

// Whether a large picture is decoded on several threads at once. Only a
// picture in one baseline scan of three components with restart markers is
// (as cameras write them), and its rows come to the sink exactly as they
// would from one thread, in the same order: the threads decode bands of
// rows that begin where a restart interval does, each band a picture of its
// own to libjpeg, with the rows above and below it that its colour needs.
// The file is read ahead whole for that. Data that are not plainly
// intervals in turn, or a band libjpeg warns of, are decoded from the front.
//
// By default only a picture the sink takes reduced, or whose rows draw
// several canvases (the classic and the HD background), is: one canvas
// drawn at full size gains too little to make up for holding the file.
struct JpegThreads {
    int threads = 0;                      // 0: the machine's processors, at most 8; 1: never
    std::uint64_t minPixels = 2000000;    // smaller pictures are decoded on one thread
    int bandRows = 0;                     // MCU rows a band; 0: chosen from the picture
    bool fullSize = false;                // at full size too, as for a sink that DrawsSeveral
    WaiterMaker waiter = MakeStandardWaiter;  // how the threads wait for one another
    bool leaveThreads = false;            // the decoding ends without waiting for them to end
};

// Refusals by the limits, negative so that they never meet a libjpeg
// message number.
constexpr int kJpegTooLarge = -1;       // more memory or pixels than the limits allow
constexpr int kJpegTooManyScans = -2;   // more scans than the limit

// Decodes a JPEG picture at full size with the accurate integer DCT and block
// smoothing (or, for a sink that takes the picture reduced, at libjpeg's
// largest reduction of 1/2, 1/4 or 1/8 that keeps it at least as large as the
// sink asks): colour files to 24-bit colour (CMYK converted), greyscale files
// quantised to 236 grey levels with Floyd-Steinberg dithering. Warnings are
// ignored, so a truncated file decodes as far as its data go and the rest
// comes out grey. Rows go to the sink as they are decoded; only the rows it
// wants are converted. Returns 0; kJpegTooLarge or kJpegTooManyScans, checked
// before anything large is allocated and as each scan starts (a size the sink
// refuses and libjpeg running out of memory count as too large); or else
// libjpeg's message number of the error that stopped the decoding.
//
// With ExifTurn::Apply, the orientation tag of the file's first Exif segment
// (APP1) is read with the header, and a picture it says is stored turned or
// mirrored starts the sink with BeginTurned; the rows still come as stored.
// With ExifTurn::Ignore the decoding does not look at the segment at all.
// The sink's Finish is called when the decoding succeeds. A sink call that
// throws stops the decoding; its exception is thrown again from here once
// libjpeg has let go of everything, never through libjpeg's frames.
enum class ExifTurn { Ignore, Apply };
int DecodeJpeg(ByteStream& input, RowSink& sink, const JpegLimits& limits = JpegLimits(),
               ExifTurn turn = ExifTurn::Ignore, const JpegThreads& threads = JpegThreads());
