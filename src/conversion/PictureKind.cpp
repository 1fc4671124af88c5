#include "conversion/PictureKind.h"

std::wstring PictureExtension(const std::wstring& path)
{
    const std::size_t nameStart = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return std::wstring();
    return path.substr(dot + 1);
}

PictureKind KindOfPicture(const std::wstring& path)
{
    std::wstring ext = PictureExtension(path);
    for (auto& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    if (ext == L"bmp")
        return PictureKind::Bitmap;
    if (ext == L"jpg" || ext == L"jpeg")
        return PictureKind::Jpeg;
    if (ext == L"emf")
        return PictureKind::EnhancedMetafile;
    if (ext == L"wmf")
        return PictureKind::WindowsMetafile;
    if (ext == L"ico")
        return PictureKind::Icon;
    if (ext == L"png")
        return PictureKind::Png;
    if (ext == L"gif")
        return PictureKind::Gif;
    if (ext == L"tif" || ext == L"tiff")
        return PictureKind::Tiff;
    if (ext == L"webp")
        return PictureKind::Webp;
    return PictureKind::Unknown;
}
