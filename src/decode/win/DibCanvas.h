#pragma once
#include <windows.h>

#include <cstdint>

#include "decode/Image.h"
#include "core/win/Handles.h"

// The header of a top-down 32-bit DIB laid out like Image.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// A top-down 32-bit DIB section selected into a memory DC, so GDI can draw
// onto pixels laid out exactly like Image.
class DibCanvas {
public:
    explicit DibCanvas(const Image& image);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    HDC Dc() const { return dc_.get(); }
    // Copies the drawn pixels back; GDI leaves the fourth byte undefined.
    void CopyTo(Image& image) const;

private:
    int width_;
    int height_;
    std::uint32_t* bits_ = nullptr;
    MemoryDc dc_;
    GdiObject bitmap_;
    HGDIOBJ old_ = nullptr;
};
