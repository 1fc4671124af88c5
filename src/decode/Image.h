#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/Orientation.h"

// A picture in memory. Each pixel is 0x00RRGGBB in a uint32, so the bytes in
// memory run blue, green, red, 0: the layout of a 32-bit Windows DIB. Rows
// run from the top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};

constexpr std::uint32_t kWhite = 0x00FFFFFF;

constexpr std::uint32_t PackRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// Takes the rows of a picture as a decoder produces them: in any order, each
// at most once, every row as wide as the picture. Decoders convert only the
// rows a sink wants, so a sink that samples keeps memory independent of the
// picture's size.
class RowSink {
public:
    // Called once before any row; false refuses the size.
    virtual bool Begin(int width, int height) = 0;
    // Called in place of Begin for a picture stored turned or mirrored (never
    // with the identity): the rows still come as stored, and `orientation`
    // says how they make the upright picture. A sink that cannot turn
    // pictures takes it as stored.
    virtual bool BeginTurned(int width, int height, Orientation orientation)
    {
        static_cast<void>(orientation);
        return Begin(width, height);
    }
    // Whether the sink takes the picture reduced as well, as long as its
    // upright size stays at least `width` x `height`: a decoder that can
    // produce it smaller for less work (JPEG's scaled decoding) may then do
    // so. Asked before Begin; a sink that must have every pixel says no.
    virtual bool TakesReduced(int& width, int& height) const
    {
        width = height = 0;
        return false;
    }
    // Whether the rows draw more than one canvas, so that a decoder that can
    // produce them faster for more memory (JPEG's bands at full size, which
    // hold the whole file) had better do so.
    virtual bool DrawsSeveral() const noexcept { return false; }
    virtual bool Wants(int y) const = 0;
    virtual void PutRow(int y, const std::uint32_t* row) = 0;
    // How many rows of the sink's target, from the top, are finished for
    // good: no later row changes them, so they may be used while the rest
    // of the picture is still coming. A sink that draws no target, or one
    // whose rows all wait for the last stored row, says 0.
    virtual int RowsDone() const { return 0; }
    // Called once after the last row when the decoding ran to its end, so
    // that a sink which gathers rows can write what they make.
    virtual void Finish() {}

protected:
    ~RowSink() = default;
};

// Hands a picture's rows to two sinks, so that one decoding draws two
// canvases: a row goes to each sink that wants it.
class RowTee final : public RowSink {
public:
    RowTee(RowSink& first, RowSink& second) : first_(first), second_(second) {}
    bool Begin(int width, int height) override;
    bool BeginTurned(int width, int height, Orientation orientation) override;
    bool TakesReduced(int& width, int& height) const override;
    bool DrawsSeveral() const noexcept override { return true; }
    bool Wants(int y) const override { return first_.Wants(y) || second_.Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override;
    void Finish() override;

private:
    RowSink& first_;
    RowSink& second_;
};

// Stretches a picture over a whole target image, nearest-neighbour, without
// keeping the aspect ratio: target pixel d takes source pixel
// floor(d * sourceLength / targetLength) on both axes of the upright
// picture. Target rows whose source row never arrives keep what they held.
//
// A stored row is one upright row or column (see Orientation), so each
// stored row that is wanted fills whole target rows, or whole target columns
// when the picture is transposed; memory stays one table of the target's
// size.
class NearestStretch final : public RowSink {
public:
    explicit NearestStretch(Image& target) : target_(target) {}
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    bool Wants(int y) const override;
    void PutRow(int y, const std::uint32_t* row) override;
    int RowsDone() const override { return rowsDone_; }

private:
    // Stored rows make target lines: target rows, or target columns when
    // transposed. Line j takes upright line floor(j * sourceHeight_ / lines_).
    int UprightLine(int y) const { return orientation_.reverseY ? sourceHeight_ - 1 - y : y; }
    int FirstLine(int line) const;
    int SourceLine(int targetLine) const;

    Image& target_;
    Orientation orientation_;
    int sourceHeight_ = 0;
    int lines_ = 0;
    std::vector<int> along_;   // stored column of each pixel along a target line
    std::vector<bool> written_;   // target rows written, when lines are rows
    int rowsDone_ = 0;
};

// Keeps a whole picture of at most maxPixels pixels.
class WholeImage final : public RowSink {
public:
    explicit WholeImage(std::size_t maxPixels) : maxPixels_(maxPixels) {}
    bool Begin(int width, int height) override;
    bool Wants(int y) const override { return y >= 0 && y < image.height; }
    void PutRow(int y, const std::uint32_t* row) override;

    Image image;

private:
    std::size_t maxPixels_;
};
