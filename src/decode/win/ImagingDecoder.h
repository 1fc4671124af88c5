#pragma once
#include <cstddef>
#include <cstdint>

#include "decode/Image.h"
#include "decode/ImagingHeader.h"

// Decodes a PNG, GIF or TIFF picture held in memory through the Windows
// Imaging Component: the first frame of a GIF, the first page of a TIFF.
// Transparent pixels are laid over white (decode/OverWhite.h); the rows
// go to the sink from the top down, read from the component a small band at a
// time, and only the rows the sink wants are read at all. The header is
// checked against the limits before the component sees the picture.
//
// Throws AppError: "PNG image is not valid" (GIF, TIFF likewise) for a
// damaged picture or one of a kind the component cannot read, "PNG image is
// too large" (...) for one beyond the limits, and "Cannot create the Windows
// Imaging Component" when the system lacks it. The sink's Finish is called
// when the picture has been read.
void DecodeWithImaging(ImagingFormat format, const std::uint8_t* data, std::size_t size, RowSink& sink,
                       const ImagingLimits& limits = ImagingLimits());
