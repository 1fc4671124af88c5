/*
 * Draws a decoded picture over the canvas through a chain of row sinks. The CanvasStretch
 * constructor builds the chain once and head_ then takes each call: a stretcher alone, a CoverCrop
 * in front of it, or a FitStretch. CoverCrop gets its window from CoverWindow in BeginTurned, and
 * Wants and PutRow shift rows and columns by it, so a Begin call must come first.
 */
#include "canvas/CanvasStretch.h"

#include <algorithm>
#include <cstdint>

PictureWindow CoverWindow(int width, int height, int targetWidth, int targetHeight, int anchorX, int anchorY)
{
    anchorX = std::clamp(anchorX, kCropMin, kCropMax);
    anchorY = std::clamp(anchorY, kCropMin, kCropMax);
    PictureWindow window{0, 0, width, height};
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return window;
    const std::int64_t w = width, h = height, tw = targetWidth, th = targetHeight;
    // Compares w / th-style proportions by cross-multiplying in 64 bits, free of rounding and int
    // overflow. A 1000 x 500 picture on 800 x 600 gives 600000 > 400000, so 667 columns are kept
    // and anchor 50 puts left at 333 * 50 / 100 = 166.
    if (w * th > h * tw) {
        // Too wide: the width of the canvas's proportions at this height, rounded.
        const std::int64_t keep = (2 * h * tw + th) / (2 * th);
        window.width = static_cast<int>(keep < 1 ? 1 : keep);
        window.left = static_cast<int>((w - window.width) * anchorX / kCropMax);
    } else if (w * th < h * tw) {
        const std::int64_t keep = (2 * w * th + tw) / (2 * tw);
        window.height = static_cast<int>(keep < 1 ? 1 : keep);
        window.top = static_cast<int>((h - window.height) * anchorY / kCropMax);
    }
    return window;
}

bool CoverCrop::BeginTurned(int width, int height, Orientation orientation)
{
    if (width <= 0 || height <= 0)
        return false;
    const int uprightWidth = orientation.UprightWidth(width, height);
    const int uprightHeight = orientation.UprightHeight(width, height);
    const PictureWindow upright =
        CoverWindow(uprightWidth, uprightHeight, targetWidth_, targetHeight_, anchorX_, anchorY_);
    // The upright window's columns and rows, as stored columns and rows.
    int left = orientation.transposed ? upright.top : upright.left;
    int top = orientation.transposed ? upright.left : upright.top;
    const int keptWidth = orientation.transposed ? upright.height : upright.width;
    const int keptHeight = orientation.transposed ? upright.width : upright.height;
    // A reversed axis counts from the other edge: left 166 with 667 kept of 1000 becomes 1000 -
    // 166 - 667 = 167.
    if (orientation.reverseX)
        left = width - left - keptWidth;
    if (orientation.reverseY)
        top = height - top - keptHeight;
    stored_ = PictureWindow{left, top, keptWidth, keptHeight};
    if (orientation.IsIdentity())
        return inner_.Begin(keptWidth, keptHeight);
    return inner_.BeginTurned(keptWidth, keptHeight, orientation);
}

bool CoverCrop::Wants(int y) const
{
    return y >= stored_.top && y - stored_.top < stored_.height && inner_.Wants(y - stored_.top);
}

void CoverCrop::PutRow(int y, const std::uint32_t* row)
{
    if (Wants(y))
        inner_.PutRow(y - stored_.top, row + stored_.left);
}

CanvasStretch::CanvasStretch(Image& canvas, const StretchOptions& options)
{
    if (options.framing == kFit) {
        head_ = &fit_.emplace(canvas, options.smooth, options.fitColour);
        return;
    }
    if (options.smooth)
        head_ = &smooth_.emplace(canvas);
    else
        head_ = &nearest_.emplace(canvas);
    // The crop keeps a reference to the stretcher head_ points at, so the stretcher has to exist
    // first.
    if (options.framing == kFill)
        head_ = &crop_.emplace(*head_, canvas.width, canvas.height, options.cropX, options.cropY);
}
