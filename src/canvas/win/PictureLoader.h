#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <optional>

#include "game/HdLayout.h"
#include "decode/Image.h"
#include "core/win/Handles.h"

struct stdconfig;

// The 800x600 composition of a picture, without the caption: a file whose
// extension names a kind of picture (kPictureKinds, decode/PictureKind.h),
// loaded by the decoder of the kind its first bytes say it is
// (decode/PictureSignature.h), or as the extension says when they say
// none, and drawn on a white canvas; bitmaps, JPEG and WebP pictures and
// those the Windows Imaging Component reads (PNG, the first frame of a GIF,
// the first page of a TIFF), transparent parts laid over white,
// stretched over the whole canvas as the settings say (Smooth: area
// averaging in place of nearest-neighbour; Framing: stretched, covering the
// canvas undistorted with the excess cut off around the crop anchor, or
// whole with bars of FitColor; AutoRotate: a JPEG photo turned
// upright by its Exif orientation), metafiles played into the whole canvas,
// icons at their own size (that of their first image) in the top-left corner.
//
// Pixel layout: kCanvasWidth * kCanvasHeight (800 * 600) uint32 values, rows
// from the top down, each pixel 0x00RRGGBB, so that in memory the bytes run
// blue, green, red, 0, as in a top-down 32-bit DIB (BITMAPINFOHEADER with
// biHeight = -600, biBitCount = 32, BI_RGB) that can be handed straight to
// SetDIBitsToDevice or StretchDIBits.
//
// Throws AppError with the text the user is shown: an unknown extension
// ("Unknown picture file extension (.pcx)", before the file is opened,
// whatever it holds), a file that cannot be opened, a damaged picture
// ("Bitmap image is not valid", "JPEG error #N", "WebP image is not valid",
// ...), or one beyond the limits that keep memory and time in bounds ("JPEG
// image is too large", "JPEG image has too many scans", "Icon image is too
// large", "PNG image is too large", "WebP image is too large", ...).
std::vector<std::uint32_t> LoadPictureCanvas(const std::wstring& path, const stdconfig& settings);

// The same composition as an image of kCanvasWidth x kCanvasHeight.
Image LoadPicture(const std::wstring& path, const stdconfig& settings);

// The classic composition and, when `hd` gives a size, the same composition
// on a canvas of that size (metafiles played into it, icons at their own
// size in its top-left corner), from one decoding of the picture.
struct Compositions {
    Image classic;
    std::optional<Image> hd;
};
Compositions LoadPictures(const std::wstring& path, const stdconfig& settings, std::optional<CanvasSize> hd);

// How bitmaps and JPEG pictures are stretched onto a canvas by the settings:
// smoothing, framing, crop anchor and the fit's bars.
struct StretchOptions;
StretchOptions StretchOptionsOf(const stdconfig& settings);

// Told, while a picture's rows come in, how many rows of each canvas are
// finished for good (RowSink::RowsDone), so that their tiles can be made
// while the rest is drawn. Pictures drawn whole at once (metafiles, icons)
// tell nothing.
class CanvasProgress {
public:
    virtual void RowsDone(int classicRows, int hdRows) = 0;

protected:
    ~CanvasProgress() = default;
};

// A picture's file, open at its start, and the decoder of the kind its
// first bytes say, or its extension when they say none (null when there is
// none). Throws as the loading does for an unknown extension or a file that
// cannot be opened.
struct PictureDecoder;
struct OpenedPicture {
    FileHandle file;
    const PictureDecoder* decoder;
};
OpenedPicture OpenPictureFile(const std::wstring& path);

// LoadPictures into canvases the caller made: `pictures.classic` of
// kCanvasWidth x kCanvasHeight and `pictures.hd` when wanted, both white.
void DrawPictures(const std::wstring& path, const stdconfig& settings, Compositions& pictures,
                  CanvasProgress* progress = nullptr);
