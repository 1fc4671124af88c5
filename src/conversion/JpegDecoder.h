#pragma once
#include <cstddef>
#include <cstdint>

#include "conversion/Image.h"

// Where the compressed bytes come from; read in large blocks.
class ByteStream {
public:
    // Reads up to `size` bytes into `buffer`, setting `got` (0 at the end).
    // False on a read failure. Must not throw.
    virtual bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept = 0;

protected:
    ~ByteStream() = default;
};

class MemoryStream final : public ByteStream {
public:
    MemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) noexcept override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct JpegLimits {
    int maxSide = 65500;                        // JPEG's own limit
    std::uint64_t maxPixels = 400'000'000;
    long maxMemory = 512L * 1024 * 1024;        // whole-image buffers of progressive files
};

// Decodes a JPEG picture at full size with the accurate integer DCT and block
// smoothing: colour files to 24-bit colour (CMYK converted), greyscale files
// quantised to 236 grey levels with Floyd-Steinberg dithering. Warnings are
// ignored, so a truncated file decodes as far as its data go and the rest
// comes out grey. Rows go to the sink as they are decoded; only the rows it
// wants are converted. Returns 0, or libjpeg's message number of the error
// that stopped the decoding (a size beyond the limits or refused by the sink
// counts as JERR_IMAGE_TOO_BIG).
//
// With ExifTurn::Apply, the orientation tag of the file's first Exif segment
// (APP1) is read with the header, and a picture it says is stored turned or
// mirrored starts the sink with BeginTurned; the rows still come as stored.
// With ExifTurn::Ignore the decoding does not look at the segment at all.
// The sink's Finish is called when the decoding succeeds.
enum class ExifTurn { Ignore, Apply };
int DecodeJpeg(ByteStream& input, RowSink& sink, const JpegLimits& limits = JpegLimits(),
               ExifTurn turn = ExifTurn::Ignore);
