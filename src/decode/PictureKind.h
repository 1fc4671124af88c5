#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PictureKind { Unknown, Bitmap, Jpeg, EnhancedMetafile, WindowsMetafile, Icon, Png, Gif, Tiff, Webp };

// Whether the start of a file plainly says it holds a picture of one kind
// (decode/PictureSignature.cpp). Each reads no more than `size` and no
// more than kSignatureBytes bytes.
using SignatureTest = bool (*)(const std::uint8_t* data, std::size_t size);
bool IsBitmapSignature(const std::uint8_t* data, std::size_t size);
bool IsJpegSignature(const std::uint8_t* data, std::size_t size);
bool IsEnhancedMetafileSignature(const std::uint8_t* data, std::size_t size);
bool IsPlaceableMetafileSignature(const std::uint8_t* data, std::size_t size);
bool IsIconSignature(const std::uint8_t* data, std::size_t size);
bool IsPngSignature(const std::uint8_t* data, std::size_t size);
bool IsGifSignature(const std::uint8_t* data, std::size_t size);
bool IsTiffSignature(const std::uint8_t* data, std::size_t size);
bool IsWebpSignature(const std::uint8_t* data, std::size_t size);

// Where an extension is offered to the user, besides being read.
enum PictureOffer : unsigned {
    kReadOnly = 0,
    kInOpenDialog = 1,    // the open dialog's filter "Рисунки"
    kInExplorerVerb = 2,  // the Explorer verb (shell/win/ContextVerb.h)
    kInDialogAndVerb = kInOpenDialog | kInExplorerVerb,
};

struct PictureName {
    const wchar_t* extension = nullptr;   // lower case, without the dot
    unsigned offers = kReadOnly;
};

// A kind of picture: how its files start, if they say, and the extensions
// that name it. Each kind but Unknown has a decoder in the table of
// decode/win/PictureDecoders.cpp.
struct PictureKindRow {
    PictureKind kind;
    SignatureTest signature;   // null: the kind's files have no signature to go by
    PictureName names[2];
};

// Every kind the program knows, in the order the open dialog's filter and the
// Explorer verb list their extensions. The filter offers .pcx, which no
// decoder reads: its choice ends in the unknown-extension error. A
// Windows metafile without the placeable header has no signature; it comes
// by its name alone.
inline constexpr PictureKindRow kPictureKinds[] = {
    {PictureKind::Bitmap, IsBitmapSignature, {{L"bmp", kInDialogAndVerb}}},
    {PictureKind::Jpeg, IsJpegSignature, {{L"jpg", kInDialogAndVerb}, {L"jpeg", kInDialogAndVerb}}},
    // No kind of picture: typed or dropped, it ends in the unknown-extension error.
    {PictureKind::Unknown, nullptr, {{L"pcx"}}},
    {PictureKind::EnhancedMetafile, IsEnhancedMetafileSignature, {{L"emf", kInOpenDialog}}},
    {PictureKind::WindowsMetafile, IsPlaceableMetafileSignature, {{L"wmf", kInOpenDialog}}},
    {PictureKind::Icon, IsIconSignature, {{L"ico", kInOpenDialog}}},
    {PictureKind::Png, IsPngSignature, {{L"png", kInDialogAndVerb}}},
    {PictureKind::Gif, IsGifSignature, {{L"gif", kInDialogAndVerb}}},
    {PictureKind::Tiff, IsTiffSignature, {{L"tif", kInDialogAndVerb}, {L"tiff", kInDialogAndVerb}}},
    {PictureKind::Webp, IsWebpSignature, {{L"webp", kInDialogAndVerb}}},
};

// The extension of the file name itself, the text after its last dot, in the
// name's own letter case; empty when the name has no dot. A dot in a folder
// name does not count.
std::wstring PictureExtension(const std::wstring& path);

// The kind a path names by its extension, without regard to case.
PictureKind KindOfPicture(const std::wstring& path);

// The extensions offered in `offer`, lower case, without the dot, in table order.
std::vector<std::wstring> OfferedExtensions(PictureOffer offer);
