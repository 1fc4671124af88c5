#pragma once
#include <cstddef>
#include <cstdint>

// The first image of an icon file's directory: where its bytes lie and its
// size in pixels (a stored 0 means 256).
struct IconImage {
    std::size_t offset = 0;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
};

// False when the bytes hold no icon directory or its first image lies
// outside them.
bool FindFirstIconImage(const std::uint8_t* data, std::size_t size, IconImage& image);
