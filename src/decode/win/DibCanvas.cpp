/*
 * Copies an image into a bitmap that GDI can draw on, then copies the drawn pixels back with their
 * top byte cleared.
 */
#include "decode/win/DibCanvas.h"

#include <algorithm>

#include "core/AppError.h"

BITMAPINFO TopDownBitmapInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 first in memory; a positive one would mean bottom-up rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

DibCanvas::DibCanvas(const Image& image) : width_(image.width), height_(image.height)
{
    BITMAPINFO info = TopDownBitmapInfo(width_, height_);
    dc_.reset(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    if (dc_)
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc_ || !bitmap_ || !bits)
        throw AppError(L"Out of system resources");
    bits_ = static_cast<std::uint32_t*>(bits);
    std::copy(image.pixels.begin(), image.pixels.end(), bits_);
    old_ = SelectObject(dc_.get(), bitmap_.get());
}

DibCanvas::~DibCanvas()
{
    // bitmap_ is destroyed before dc_, and GDI does not delete a bitmap still selected into a DC.
    SelectObject(dc_.get(), old_);
}

void DibCanvas::CopyTo(Image& image) const
{
    // GDI may batch drawing calls, so they must finish before bits_ is read directly.
    GdiFlush();
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = bits_[i] & 0x00FFFFFF;
}
