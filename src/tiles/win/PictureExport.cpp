/*
 * Encodes a canvas as PNG or BMP into a memory stream through the Windows Imaging Component and
 * returns a copy of the stream's bytes. The component needs its steps in order: the encoder on the
 * stream, one frame with size and format, the rows from the top down, then both commits. A failed
 * call to it throws AppError before any bytes are returned.
 */
#include "tiles/win/PictureExport.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>

#include "core/AppError.h"
#include "core/win/Com.h"

namespace {

const wchar_t kNoEncoder[] = L"Cannot create the Windows Imaging Component";

void Check(HRESULT result)
{
    if (FAILED(result))
        throw AppError(L"Out of system resources");
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const Image& image, PictureFormat format)
{
    // Declared first so that it is destroyed after the interface pointers below.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.ReceiveVoid())) ||
        !factory)
        throw AppError(kNoEncoder);
    ComPtr<IStream> stream;
    // TRUE ties the memory to the stream, which frees it on its last release, so the bytes are
    // copied out before returning.
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()));
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(format == PictureFormat::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatBmp,
                                      nullptr, encoder.Receive())) ||
        !encoder)
        throw AppError(kNoEncoder);
    Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.Receive(), options.Receive()));
    Check(frame->Initialize(options.get()));
    Check(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)));
    // SetPixelFormat may replace this with the nearest format it supports; the loop writes blue,
    // green, red, so another answer is refused.
    WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&pixelFormat));
    if (!IsEqualGUID(pixelFormat, GUID_WICPixelFormat24bppBGR))
        throw AppError(kNoEncoder);
    // Rounded up to a multiple of four: 5 pixels take 15 bytes and a stride of 16.
    const UINT stride = (static_cast<UINT>(image.width) * 3 + 3) & ~3u;
    std::vector<BYTE> row(stride);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* pixels = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            row[x * 3] = static_cast<BYTE>(pixels[x]);
            row[x * 3 + 1] = static_cast<BYTE>(pixels[x] >> 8);
            row[x * 3 + 2] = static_cast<BYTE>(pixels[x] >> 16);
        }
        Check(frame->WritePixels(1, stride, stride, row.data()));
    }
    Check(frame->Commit());
    Check(encoder->Commit());
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.get(), &memory));
    // The memory block can be larger than what was written, so the length comes from the stream.
    STATSTG stat{};
    Check(stream->Stat(&stat, STATFLAG_NONAME));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    if (const void* data = GlobalLock(memory)) {
        if (!bytes.empty())
            std::memcpy(bytes.data(), data, bytes.size());
        GlobalUnlock(memory);
    }
    return bytes;
}
