#pragma once
#include <memory>
#include <optional>

#include "canvas/NearestStretch.h"
#include "decode/Image.h"
#include "canvas/SmoothStretch.h"

// The rectangle of a targetWidth x targetHeight canvas that a width x height
// picture fills undistorted and whole, centred: the bars left beside it (or
// above and below it) are equal, the odd pixel going to the right or the
// bottom. Left, top, width and height are canvas pixels.
struct FitPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
FitPlace FitWithin(int width, int height, int targetWidth, int targetHeight);

// Draws a picture whole and undistorted into the middle of the canvas, the
// rest of the canvas in the bar colour. The picture is stretched (nearest
// or smooth) onto a frame of its own of the fitted size, whose finished rows
// are copied into the canvas as they come, so that the canvas's rows are
// finished in order from the top as with a stretch over the whole canvas.
class FitStretch final : public RowSink {
public:
    FitStretch(Image& canvas, bool smooth, std::uint32_t barColour)
        : canvas_(canvas), smooth_(smooth), barColour_(barColour) {}
    FitStretch(const FitStretch&) = delete;
    FitStretch& operator=(const FitStretch&) = delete;
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    // The frame is never larger than the canvas, so what reduces to no less
    // than the canvas reduces to no less than the frame.
    bool TakesReduced(int& width, int& height) const override;
    bool Wants(int y) const override { return inner_ && inner_->Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override;
    int RowsDone() const override;
    void Finish() override;

private:
    void CopyFinishedRows(int rows);

    Image& canvas_;
    bool smooth_;
    std::uint32_t barColour_;
    FitPlace place_;
    Image frame_;
    std::optional<NearestStretch> nearest_;
    std::optional<SmoothStretch> smoothStretch_;
    RowSink* inner_ = nullptr;
    int copied_ = 0;   // rows of the frame already in the canvas
};
