#pragma once
#include <string>

enum class PictureKind { Unknown, Bitmap, Jpeg, EnhancedMetafile, WindowsMetafile, Icon, Png, Gif, Tiff, Webp };

// The extension of the file name itself, the text after its last dot, in the
// name's own letter case; empty when the name has no dot. A dot in a folder
// name does not count.
std::wstring PictureExtension(const std::wstring& path);

// The loader for a path, chosen by its extension without regard to case.
PictureKind KindOfPicture(const std::wstring& path);
