#include "conversion/PictureKind.h"

std::wstring PictureExtension(const std::wstring& path)
{
    const std::size_t nameStart = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return std::wstring();
    return path.substr(dot + 1);
}

namespace {

// Every extension the loader reads, lower case, and the loader it takes.
const struct {
    const wchar_t* extension;
    PictureKind kind;
} kPictureExtensions[] = {
    {L"bmp", PictureKind::Bitmap},
    {L"jpg", PictureKind::Jpeg},
    {L"jpeg", PictureKind::Jpeg},
    {L"emf", PictureKind::EnhancedMetafile},
    {L"wmf", PictureKind::WindowsMetafile},
    {L"ico", PictureKind::Icon},
    {L"png", PictureKind::Png},
    {L"gif", PictureKind::Gif},
    {L"tif", PictureKind::Tiff},
    {L"tiff", PictureKind::Tiff},
    {L"webp", PictureKind::Webp},
};

}  // namespace

PictureKind KindOfPicture(const std::wstring& path)
{
    std::wstring ext = PictureExtension(path);
    for (auto& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    for (const auto& entry : kPictureExtensions)
        if (ext == entry.extension)
            return entry.kind;
    return PictureKind::Unknown;
}
