#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "decode/Image.h"

// Stretches a picture over a whole target image with filtering, without
// keeping the aspect ratio, each axis of the upright picture on its own:
// - an axis longer than the target's is reduced by area averaging: target
//   pixel d covers source coordinates [d * S / D, (d + 1) * S / D) and takes
//   the mean of the source pixels under it, each weighted by how much of it
//   is covered (ImageMagick's -scale);
// - an axis as long as the target's or shorter is enlarged bilinearly with
//   pixel centres at half-integers: target pixel d samples source coordinate
//   (d + 0.5) * S / D - 0.5, clamped to [0, S - 1], between its two
//   neighbouring source pixels (ImageMagick's -filter Triangle -resize). An
//   axis of the same length passes unchanged.
//
// Each stored row is filtered along its length into one target line (a
// target row, or a target column when the picture is transposed), which is
// added into the target lines it touches. A target line has sums of its own
// only while its rows are coming in: it is written to the target as soon as
// the last of them has come, and its sums serve a later line. Rows come in
// order from the decoders, so a few lines are open at a time; in any order
// at most every line of the target is. The filter tables take a few bytes
// for each source row and column, so memory never grows with the picture's
// area.
// Finish writes the lines whose rows did not all come, as the mean of those
// that did; a target line no row reached keeps what it held.
//
// The arithmetic is exact: the weights are whole numbers (the overlaps
// measured in 1/D of a source pixel, or the bilinear fractions in 1/(2D)),
// the sums are 64-bit, and each channel is rounded once at the end. So the
// order in which rows come, and which way the picture is turned, make no
// difference to a single bit.
class SmoothStretch final : public RowSink {
public:
    explicit SmoothStretch(Image& target) : target_(target) {}
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    // Takes every pixel: libjpeg's reduced decoding comes within a level of
    // averaging the whole picture on smooth photographs only, and misses it
    // by several on sharp edges, fine stripes and noise.
    bool Wants(int y) const override;
    void PutRow(int y, const std::uint32_t* row) override;
    int RowsDone() const override { return rowsDone_; }
    void Finish() override;

    // The source pixels of one target pixel along one axis: `count`
    // consecutive pixels from `first`; the first and the last of them with
    // their own weights, those between with `innerWeight` each.
    struct Span {
        int first;
        int count;
        std::uint32_t firstWeight;
        std::uint32_t lastWeight;
        std::uint32_t innerWeight;
    };
    struct Filter {
        std::vector<Span> spans;   // one for each target pixel
        std::uint32_t total = 1;   // what the weights of every span add up to
    };
    // The filter of one axis, source length S onto target length D, in
    // stored order when `reverse` (upright pixel k is stored pixel S - 1 - k).
    static Filter AxisFilter(int sourceLength, int targetLength, bool reverse);

private:
    struct Tap {
        int line;
        std::uint32_t weight;
    };

    Image& target_;
    bool transposed_ = false;
    int sourceHeight_ = 0;
    int lines_ = 0;        // target lines, one for each upright line across the stored rows
    int length_ = 0;       // target pixels along a line
    Filter along_;
    std::uint32_t acrossTotal_ = 1;
    std::vector<int> firstTap_;   // the taps of stored row y: firstTap_[y] to firstTap_[y + 1]
    std::vector<Tap> taps_;
    std::vector<std::uint32_t> line_;                        // one row filtered along its length
    std::vector<std::uint32_t> lineWeight_;                  // of the rows added into each line
    std::vector<std::uint64_t*> lineSums_;                   // red, green, blue of each open line
    std::vector<std::unique_ptr<std::uint64_t[]>> sums_;     // every line's sums ever handed out
    std::vector<std::uint64_t*> spareSums_;                  // those of lines already written
    std::vector<bool> written_;                              // target rows written, when lines are rows
    int rowsDone_ = 0;

    std::uint64_t* OpenLine(int j);
    void WriteLine(int j);
};
