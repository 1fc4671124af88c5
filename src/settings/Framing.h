#pragma once
#include <cstdint>

// How a picture is laid onto a canvas whose proportions it may not have,
// as `Framing` holds it. Like Windows' own desktop background: stretched
// over the canvas, covering it undistorted with the excess cut off, or
// whole and undistorted with bars of the fit colour on two sides.
enum FramingKind : std::uint8_t { kStretch = 0, kFill = 1, kFit = 2 };

// The crop anchor (CropX, CropY): where the kept window sits in the excess,
// 0 at the left or top edge, 100 at the right or bottom; 50 centres it.
inline constexpr int kCropMin = 0, kCropMax = 100, kCropCentre = 50;
