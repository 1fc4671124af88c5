#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class IconImageState {
    Usable,     // lies inside the file, with a header that gives its size
    Damaged,    // outside the file, or with no header the platform reads
    TooLarge,   // its own size is beyond the canvas, so it is never decoded
};

// One image of an icon file, as the directory states it and as its own header
// (a PNG's, or a bitmap's whose height counts the mask too) gives its size.
struct IconImage {
    int width = 0;    // from the directory, where a stored 0 means 256
    int height = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    int ownWidth = 0;   // from the image's header; 0 when it has none
    int ownHeight = 0;
    IconImageState state = IconImageState::Damaged;
};

// Every image of an icon file's directory, in the file's order; each is
// judged on its own and nothing is decoded. False when the bytes hold no
// icon directory (too short, not an icon, or no image at all).
bool ReadIconDirectory(const std::uint8_t* data, std::size_t size, std::vector<IconImage>& images);

// The directory of the chosen images laid out as an icon group resource
// (14-byte entries, each ending in an id in place of the offset), which the
// platform's choice of an image reads. Image i of the file gets id i + 1.
// The file must have passed ReadIconDirectory.
std::vector<std::uint8_t> IconGroupDirectory(const std::uint8_t* data, const std::vector<std::size_t>& chosen);
