#pragma once
// PAM files (RGB_ALPHA, 8 bits), as the WebP tools cwebp and dwebp read and
// write them, for the native and the Wine tests.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "decode/Image.h"

// A PAM file of RGBA pixels (as dwebp writes them), laid over white by the
// exact mix rounded once; an empty picture when the file is not one.
inline Image OverWhiteFromPam(const std::vector<std::uint8_t>& pam)
{
    const std::string text(pam.begin(), pam.end());
    const std::size_t end = text.find("ENDHDR\n");
    if (end == std::string::npos)
        return Image();
    std::istringstream header(text.substr(0, end));
    std::string word;
    int width = 0, height = 0, depth = 0;
    while (header >> word) {
        if (word == "WIDTH")
            header >> width;
        else if (word == "HEIGHT")
            header >> height;
        else if (word == "DEPTH")
            header >> depth;
    }
    Image image(width, height, 0);
    if (depth != 4 || pam.size() != end + 7 + image.pixels.size() * 4)
        return Image();
    const std::uint8_t* p = pam.data() + end + 7;
    for (std::uint32_t& pixel : image.pixels) {
        const unsigned a = p[3];
        auto over = [a](unsigned c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        pixel = PackRgb(over(p[0]), over(p[1]), over(p[2]));
        p += 4;
    }
    return image;
}
