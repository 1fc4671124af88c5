#pragma once
#include <cstddef>
#include <cstdint>

#include "decode/PictureKind.h"

// Pictures saved under another kind's extension (a browser saves WebP and PNG
// pictures as .jpg) are read by what their first bytes say they are.

// The first bytes of a file the signatures look at, at most.
constexpr std::size_t kSignatureBytes = 44;

// The kind of picture the start of a file plainly says it is, by the
// signature column of kPictureKinds: a JPEG (FF D8 FF), a PNG (its eight-byte
// signature), a GIF (GIF87a or GIF89a), a TIFF (II*\0 or MM\0*, or BigTIFF's
// II+\0 or MM\0+), a WebP (a RIFF form of type WEBP), a bitmap ("BM" and the
// size of a bitmap header at 14), an enhanced metafile (a header record whose
// signature at 40 reads " EMF"), a Windows metafile with the placeable header
// (its key D7 CD C6 9A), or an icon (00 00 01 00 and one image or more); no
// two of them can match the same bytes. Unknown for anything else: a Windows
// metafile without that header has no signature to speak of, and bytes too
// few or too damaged to say are left to the decoder the extension names.
// Reads no more than `size` and no more than kSignatureBytes bytes.
PictureKind KindOfContent(const std::uint8_t* data, std::size_t size);
