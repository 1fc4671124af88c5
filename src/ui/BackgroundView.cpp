/*
 * Draws a picture in a control whose user data slot owns a heap copy of it, or holds null when
 * there is none. ShowInView replaces the copy and requests a repaint, Paint reads it, and the
 * window's destruction frees it. The class must be registered before a view is created.
 */
#include "ui/BackgroundView.h"

#include <algorithm>
#include <memory>

namespace {

Image* Shown(HWND view) { return reinterpret_cast<Image*>(GetWindowLongPtrW(view, GWLP_USERDATA)); }

void Paint(HWND view)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(view, &paint);
    RECT client;
    GetClientRect(view, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const Image* image = Shown(view);
    if (image && image->width > 0 && image->height > 0 && client.right > 0 && client.bottom > 0) {
        // The largest size of the picture's proportions within the control.
        int width = client.right;
        // Full width is tried first: 600x800 in a 382x287 control gives height 509, too tall, so
        // height becomes 287 and width 215. The products are 64-bit so that large pictures cannot
        // overflow them.
        int height = static_cast<int>(static_cast<long long>(image->height) * width / image->width);
        if (height > client.bottom) {
            height = client.bottom;
            width = static_cast<int>(static_cast<long long>(image->width) * height / image->height);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = image->width;
        // A negative height marks the rows as running from the top down; a positive one would show
        // the picture upside down.
        info.bmiHeader.biHeight = -image->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE stretching needs the brush origin set again afterwards, or its brushes may be
        // misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, (client.right - width) / 2, (client.bottom - height) / 2, width, height, 0, 0, image->width,
                      image->height, image->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(view, &paint);
}

LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(view);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_NCDESTROY:
        delete Shown(view);
        SetWindowLongPtrW(view, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(view, message, wParam, lParam);
}

}  // namespace

void RegisterBackgroundView()
{
    WNDCLASSEXW windowClass{sizeof(windowClass)};
    windowClass.lpfnWndProc = ViewProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kBackgroundViewClass;
    RegisterClassExW(&windowClass);
}

void ShowInView(HWND view, const Image& image)
{
    // Copied before the old picture is deleted, so a failed allocation leaves the view intact and
    // `image` may even be the picture already shown.
    auto copy = std::make_unique<Image>(image);
    delete Shown(view);
    SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(copy.release()));
    InvalidateRect(view, nullptr, FALSE);
}
