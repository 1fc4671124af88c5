#pragma once
#include <cstddef>
#include <cstdint>

#include "decode/Orientation.h"

// The orientation tag of a photo: `data` is the payload of an APP1 segment
// (what follows its length field), "Exif\0\0" and a TIFF structure whose
// first IFD may hold tag 0x0112, a SHORT of 1 to 8. Reads only the first IFD
// and checks every offset against `size`; a segment of another kind, a
// malformed one, or a missing or unknown tag gives 1, the stored picture
// as it is.
int ReadExifOrientation(const std::uint8_t* data, std::size_t size);
