#include "decode/win/ImagingDecoder.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/OverWhite.h"
#include "core/AppError.h"
#include "core/win/Com.h"

namespace {

// "PNG image is not valid", "GIF image is too large"...
std::wstring ImageMessage(ImagingFormat format, const wchar_t* what)
{
    const wchar_t* name = L"TIFF";
    switch (format) {
    case ImagingFormat::Png: name = L"PNG"; break;
    case ImagingFormat::Gif: name = L"GIF"; break;
    case ImagingFormat::Tiff: break;
    }
    return name + std::wstring(L" image is ") + what;
}

std::wstring NotValidMessage(ImagingFormat format) { return ImageMessage(format, L"not valid"); }

std::wstring TooLargeMessage(ImagingFormat format) { return ImageMessage(format, L"too large"); }

const wchar_t kNoImagingComponent[] = L"Cannot create the Windows Imaging Component";

// How the rows the component hands over are laid out.
enum class Layout { Bgra32, Rgba64, Rgb48, Gray16 };

int BytesPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::Bgra32: return 4;
    case Layout::Rgba64: return 8;
    case Layout::Rgb48: return 6;
    case Layout::Gray16: return 2;
    }
    return 4;
}

void ConvertRow(Layout layout, const std::uint8_t* row, int width, std::uint32_t* out)
{
    const auto* wide = reinterpret_cast<const std::uint16_t*>(row);
    switch (layout) {
    case Layout::Bgra32: BgraRowOverWhite(row, width, out); break;
    case Layout::Rgba64: Rgba64RowOverWhite(wide, width, out); break;
    case Layout::Rgb48: Rgb48Row(wide, width, out); break;
    case Layout::Gray16: Gray16Row(wide, width, out); break;
    }
}

// Rows are read in bands of about this many bytes.
constexpr std::size_t kBandBytes = 256 * 1024;

}  // namespace

void DecodeWithImaging(ImagingFormat format, const std::uint8_t* data, std::size_t size, RowSink& sink,
                       const ImagingLimits& limits)
{
    const ImagingHeader header = ReadImagingHeader(format, data, size, limits);
    if (header.verdict == HeaderVerdict::NotValid)
        throw AppError(NotValidMessage(format));
    // The component's stream takes 32-bit sizes; a 32-bit build maps no more.
    constexpr std::uint64_t kMaxStream = 0xFFFFFFFFu;
    if (header.verdict == HeaderVerdict::TooLarge || static_cast<std::uint64_t>(size) > kMaxStream)
        throw AppError(TooLargeMessage(format));

    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.ReceiveVoid())) ||
        !factory)
        throw AppError(kNoImagingComponent);
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Receive())) || !stream ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
        throw AppError(L"Out of system resources");

    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    WICPixelFormatGUID pixelFormat{};
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.Receive())) ||
        !decoder || FAILED(decoder->GetFrame(0, frame.Receive())) || !frame ||
        FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&pixelFormat)) || width == 0 ||
        height == 0)
        throw AppError(NotValidMessage(format));
    // The frame's own size, checked again: a decoder may size it otherwise
    // than the header said (a GIF frame on its screen).
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (width > limits.maxPixels || height > limits.maxPixels || pixels > limits.maxPixels)
        throw AppError(TooLargeMessage(format));

    // Pictures of 16 bits per channel are taken at that depth, so that they
    // are rounded to 8 bits once, by the program's rule; every other layout is
    // converted by the component to 8-bit blue, green, red, alpha.
    Layout layout = Layout::Bgra32;
    IWICBitmapSource* source = frame.get();
    ComPtr<IWICFormatConverter> converter;
    if (IsEqualGUID(pixelFormat, GUID_WICPixelFormat64bppRGBA))
        layout = Layout::Rgba64;
    else if (IsEqualGUID(pixelFormat, GUID_WICPixelFormat48bppRGB))
        layout = Layout::Rgb48;
    else if (IsEqualGUID(pixelFormat, GUID_WICPixelFormat16bppGray))
        layout = Layout::Gray16;
    else if (!IsEqualGUID(pixelFormat, GUID_WICPixelFormat32bppBGRA)) {
        if (FAILED(factory->CreateFormatConverter(converter.Receive())) || !converter ||
            FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                         0.0, WICBitmapPaletteTypeCustom)))
            throw AppError(NotValidMessage(format));
        source = converter.get();
    }

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!sink.Begin(w, h))
        throw AppError(TooLargeMessage(format));
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixel(layout));
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / stride));
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(std::min(bandRows, h)));
    std::vector<std::uint32_t> row(width);
    for (int top = 0; top < h; top += bandRows) {
        const int bottom = std::min(h, top + bandRows);
        // Only the stretch of the band from its first wanted row to its last.
        int first = top;
        while (first < bottom && !sink.Wants(first))
            ++first;
        if (first == bottom)
            continue;
        int last = bottom - 1;
        while (!sink.Wants(last))
            --last;
        const WICRect rect{0, first, w, last - first + 1};
        if (FAILED(source->CopyPixels(&rect, static_cast<UINT>(stride),
                                      static_cast<UINT>(stride * static_cast<std::size_t>(rect.Height)),
                                      band.data())))
            throw AppError(NotValidMessage(format));
        for (int y = first; y <= last; ++y) {
            if (!sink.Wants(y))
                continue;
            ConvertRow(layout, band.data() + stride * static_cast<std::size_t>(y - first), w, row.data());
            sink.PutRow(y, row.data());
        }
    }
    sink.Finish();
}
