#pragma once
#include <cstdint>
#include <vector>

#include "decode/Image.h"

// A canvas as a picture file of its own, 24-bit colour, pixel for pixel.
enum class PictureFormat { Png, Bmp };

// The file's bytes, made by the system's imaging component. Throws AppError
// when the component is not there or cannot make the file.
std::vector<std::uint8_t> EncodePicture(const Image& image, PictureFormat format);
