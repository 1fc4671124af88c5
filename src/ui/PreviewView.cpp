/*
 * Paints one image centred in a window and turns mouse drags into callbacks. Register must run
 * before a window of the class is created; Attach then links window and object, and from there
 * Proc passes messages on to Handle. Show and Clear replace the canvas that Paint draws.
 */
#include "ui/PreviewView.h"

#include <windowsx.h>

#include "decode/win/DibCanvas.h"
#include "core/win/Handles.h"

void PreviewView::Register()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

void PreviewView::Attach(HWND window)
{
    window_ = window;
    // The window keeps a bare pointer, so the object must stay at this address for as long as the
    // window receives messages.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

SIZE PreviewView::Room() const
{
    RECT client{};
    GetClientRect(window_, &client);
    // One pixel of frame on every side.
    return SIZE{client.right - 2, client.bottom - 2};
}

void PreviewView::Show(Image canvas)
{
    canvas_ = std::move(canvas);
    InvalidateRect(window_, nullptr, FALSE);
    // Paints at once instead of waiting for the queue to empty, so the picture keeps up with a
    // drag.
    UpdateWindow(window_);
}

void PreviewView::Clear()
{
    canvas_ = Image();
    InvalidateRect(window_, nullptr, TRUE);
}

// A 243-pixel canvas in a 245-pixel client gets left 1 and right 244, which leaves one pixel on
// each side for the frame.
RECT PreviewView::ImageRect() const
{
    RECT client{};
    GetClientRect(window_, &client);
    const int left = (client.right - canvas_.width) / 2;
    const int top = (client.bottom - canvas_.height) / 2;
    return RECT{left, top, left + canvas_.width, top + canvas_.height};
}

void PreviewView::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const RECT image = ImageRect();
    // Around the picture only, so that a redraw while dragging does not flicker.
    HRGN around = CreateRectRgnIndirect(&client);
    HRGN inside = CreateRectRgnIndirect(&image);
    // With an empty image rectangle nothing is subtracted, and the whole client area is filled.
    CombineRgn(around, around, inside, RGN_DIFF);
    FillRgn(dc, around, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(inside);
    DeleteObject(around);
    if (canvas_.width > 0 && canvas_.height > 0) {
        const BITMAPINFO info = TopDownBitmapInfo(canvas_.width, canvas_.height);
        SetDIBitsToDevice(dc, image.left, image.top, canvas_.width, canvas_.height, 0, 0, 0, canvas_.height,
                          canvas_.pixels.data(), &info, DIB_RGB_COLORS);
        RECT frame{image.left - 1, image.top - 1, image.right + 1, image.bottom + 1};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    EndPaint(window_, &paint);
}

LRESULT CALLBACK PreviewView::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = reinterpret_cast<PreviewView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!view)
        return DefWindowProcW(window, message, wParam, lParam);
    return view->Handle(message, wParam, lParam);
}

LRESULT PreviewView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, because Paint fills the surroundings itself.
        return 1;
    case WM_SETCURSOR:
        if (dragAllowed_ && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (!dragAllowed_)
            break;
        dragging_ = true;
        dragFrom_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Capture keeps the moves coming when the mouse leaves the window; coordinates may then be
        // negative, hence the signed GET_X_LPARAM.
        SetCapture(window_);
        if (dragStarted)
            dragStarted();
        return 0;
    case WM_MOUSEMOVE:
        // Reports the total offset, not the last step: pressed at (100, 50) and now at (90, 70)
        // gives (-10, 20).
        if (dragging_ && dragged)
            dragged(GET_X_LPARAM(lParam) - dragFrom_.x, GET_Y_LPARAM(lParam) - dragFrom_.y);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back here; the
            // nested call then finds nothing to do.
            dragging_ = false;
            if (GetCapture() == window_)
                ReleaseCapture();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
