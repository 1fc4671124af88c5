#pragma once
#include <optional>

#include "canvas/Framing.h"
#include "decode/Image.h"
#include "canvas/SmoothStretch.h"
#include "settings/Framing.h"
#include "canvas/NearestStretch.h"

// A rectangle of a picture: columns [left, left + width), rows [top, top + height).
struct PictureWindow {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The largest part of a width x height picture that has the proportions of
// a targetWidth x targetHeight canvas, so that stretched over the canvas it
// covers it undistorted. The anchor (0 to 100 on each axis) places it in
// what is too wide or too tall: 0 keeps the left or top edge, 100 the right
// or bottom one, and 50 cuts off equally on both sides (the odd pixel, if
// any, from the right or the bottom). A picture of the canvas's proportions
// is kept whole.
PictureWindow CoverWindow(int width, int height, int targetWidth, int targetHeight, int anchorX = kCropCentre,
                          int anchorY = kCropCentre);

// Passes on to another sink only the part of the picture that CoverWindow
// keeps, as a picture of its own. The window is chosen on the upright
// picture and mapped back onto the stored rows, so that a turned picture is
// cut as its upright twin would be.
class CoverCrop final : public RowSink {
public:
    CoverCrop(RowSink& inner, int targetWidth, int targetHeight, int anchorX = kCropCentre, int anchorY = kCropCentre)
        : inner_(inner), targetWidth_(targetWidth), targetHeight_(targetHeight), anchorX_(anchorX), anchorY_(anchorY) {}
    bool Begin(int width, int height) override { return BeginTurned(width, height, Orientation()); }
    bool BeginTurned(int width, int height, Orientation orientation) override;
    // The window of a picture no smaller than the canvas is no smaller either.
    bool TakesReduced(int& width, int& height) const override { return inner_.TakesReduced(width, height); }
    bool Wants(int y) const override;
    void PutRow(int y, const std::uint32_t* row) override;
    int RowsDone() const override { return inner_.RowsDone(); }
    void Finish() override { inner_.Finish(); }

private:
    RowSink& inner_;
    int targetWidth_;
    int targetHeight_;
    int anchorX_;
    int anchorY_;
    PictureWindow stored_;   // the window in stored rows and columns
};

// How a picture (a bitmap or a JPEG file) is drawn over the canvas.
struct StretchOptions {
    // Area averaging and bilinear enlargement in place of nearest-neighbour.
    bool smooth = false;
    // Stretched over the canvas, covering it undistorted (the excess cut off
    // around the window the crop anchor places), or whole in its middle.
    FramingKind framing = kStretch;
    int cropX = kCropCentre;
    int cropY = kCropCentre;
    // The canvas pixel (0x00RRGGBB) of the bars beside a fitted picture.
    std::uint32_t fitColour = 0;
};

// The sink that draws a picture over the whole canvas as the options say:
// NearestStretch or SmoothStretch, behind a CoverCrop in fill, or a
// FitStretch in fit. Hand it to DecodeBmp or DecodeJpeg; they call Finish when the
// picture has been read. With the default options the canvas is exactly
// what a NearestStretch alone draws.
class CanvasStretch final : public RowSink {
public:
    CanvasStretch(Image& canvas, const StretchOptions& options);
    CanvasStretch(const CanvasStretch&) = delete;
    CanvasStretch& operator=(const CanvasStretch&) = delete;
    bool Begin(int width, int height) override { return head_->Begin(width, height); }
    bool BeginTurned(int width, int height, Orientation orientation) override
    {
        return head_->BeginTurned(width, height, orientation);
    }
    bool TakesReduced(int& width, int& height) const override { return head_->TakesReduced(width, height); }
    bool Wants(int y) const override { return head_->Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override { head_->PutRow(y, row); }
    int RowsDone() const override { return head_->RowsDone(); }
    void Finish() override { head_->Finish(); }

private:
    std::optional<NearestStretch> nearest_;
    std::optional<SmoothStretch> smooth_;
    std::optional<CoverCrop> crop_;
    std::optional<FitStretch> fit_;
    RowSink* head_ = nullptr;
};
