/*
 * Looks up kPictureKinds both ways, from a path's extension to its kind and from an offer to its
 * extensions.
 */
#include "decode/PictureKind.h"

std::wstring PictureExtension(const std::wstring& path)
{
    const std::size_t nameStart = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    // In "a.b/c" the dot at 1 lies before the separator at 3, so the name has no extension.
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart))
        return std::wstring();
    return path.substr(dot + 1);
}

PictureKind KindOfPicture(const std::wstring& path)
{
    std::wstring ext = PictureExtension(path);
    // Only A to Z are folded, which is enough to match the table's lower-case ASCII names.
    for (auto& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    for (const PictureKindRow& row : kPictureKinds)
        for (const PictureName& name : row.names)
            if (name.extension && ext == name.extension)
                return row.kind;
    return PictureKind::Unknown;
}

std::vector<std::wstring> OfferedExtensions(PictureOffer offer)
{
    std::vector<std::wstring> extensions;
    for (const PictureKindRow& row : kPictureKinds)
        for (const PictureName& name : row.names)
            if (name.extension && (name.offers & offer))
                extensions.push_back(name.extension);
    return extensions;
}
