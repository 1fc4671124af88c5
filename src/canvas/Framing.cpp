/*
 * Places a whole picture in the middle of the canvas with bars around it. BeginTurned computes the
 * place, paints the canvas and starts a stretcher on frame_; PutRow feeds that stretcher and
 * copies each frame row it reports done, and Finish copies the rest. copied_ links these steps: it
 * is both the next frame row to copy and the basis of RowsDone.
 */
#include "canvas/Framing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

FitPlace FitWithin(int width, int height, int targetWidth, int targetHeight)
{
    FitPlace place{0, 0, targetWidth, targetHeight};
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return place;
    const std::int64_t w = width, h = height, tw = targetWidth, th = targetHeight;
    // A 1000 x 500 picture on 800 x 600 gets height 801000 / 2000 = 400 and top (600 - 400) / 2 =
    // 100. The clamp keeps at least one row of a very flat picture.
    if (w * th > h * tw) {
        // Wider than the canvas: as wide as it, the height in proportion, rounded.
        const std::int64_t keep = (2 * h * tw + w) / (2 * w);
        place.height = static_cast<int>(std::clamp<std::int64_t>(keep, 1, th));
        place.top = (targetHeight - place.height) / 2;
    } else if (w * th < h * tw) {
        const std::int64_t keep = (2 * w * th + h) / (2 * h);
        place.width = static_cast<int>(std::clamp<std::int64_t>(keep, 1, tw));
        place.left = (targetWidth - place.width) / 2;
    }
    return place;
}

bool FitStretch::BeginTurned(int width, int height, Orientation orientation)
{
    if (width <= 0 || height <= 0)
        return false;
    place_ = FitWithin(orientation.UprightWidth(width, height), orientation.UprightHeight(width, height),
                       canvas_.width, canvas_.height);
    std::fill(canvas_.pixels.begin(), canvas_.pixels.end(), barColour_);
    frame_ = Image(place_.width, place_.height, kWhite);
    // The stretcher refers to frame_ and reads its size in Begin, so the frame is sized before
    // this.
    if (smooth_)
        inner_ = &smoothStretch_.emplace(frame_);
    else
        inner_ = &nearest_.emplace(frame_);
    copied_ = 0;
    if (orientation.IsIdentity())
        return inner_->Begin(width, height);
    return inner_->BeginTurned(width, height, orientation);
}

bool FitStretch::TakesReduced(int& width, int& height) const
{
    if (!smooth_) {
        width = height = 0;
        return false;
    }
    width = canvas_.width;
    height = canvas_.height;
    return true;
}

void FitStretch::PutRow(int y, const std::uint32_t* row)
{
    if (!inner_)
        return;
    inner_->PutRow(y, row);
    CopyFinishedRows(inner_->RowsDone());
}

int FitStretch::RowsDone() const
{
    if (!inner_)
        return 0;
    // The top bar counts as done from the start, and the bottom bar once the last frame row is
    // copied: with top 100 and 400 frame rows on a canvas 600 high, the result goes from 100 to
    // 499, then 600.
    return copied_ < frame_.height ? place_.top + copied_ : canvas_.height;
}

void FitStretch::Finish()
{
    if (!inner_)
        return;
    inner_->Finish();
    // Also covers a transposed nearest stretch, whose RowsDone stays 0 until here.
    CopyFinishedRows(frame_.height);
}

void FitStretch::CopyFinishedRows(int rows)
{
    for (; copied_ < rows && copied_ < frame_.height; ++copied_)
        std::memcpy(canvas_.Row(place_.top + copied_) + place_.left, frame_.Row(copied_),
                    static_cast<std::size_t>(frame_.width) * sizeof(std::uint32_t));
}
