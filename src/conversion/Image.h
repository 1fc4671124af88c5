#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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
    virtual bool Wants(int y) const = 0;
    virtual void PutRow(int y, const std::uint32_t* row) = 0;

protected:
    ~RowSink() = default;
};

// Stretches a picture over a whole target image, nearest-neighbour, without
// keeping the aspect ratio: target pixel d takes source pixel
// floor(d * sourceLength / targetLength) on both axes. Target rows whose
// source row never arrives keep what they held.
class NearestStretch final : public RowSink {
public:
    explicit NearestStretch(Image& target) : target_(target) {}
    bool Begin(int width, int height) override;
    bool Wants(int y) const override;
    void PutRow(int y, const std::uint32_t* row) override;

private:
    int FirstTargetRow(int y) const;
    int SourceRow(int targetRow) const;

    Image& target_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    std::vector<int> columns_;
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
