#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/RowSink.h"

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
