#pragma once
#include <windows.h>

#include "decode/Image.h"
#include "decode/PictureKind.h"

struct stdconfig;

// How a picture of one kind comes onto a canvas. Most decoders hand the
// picture's rows, as stored, to a sink that stretches them over a canvas (or
// gathers them for any other use), starting and finishing it; metafiles and
// icons are drawn by the platform straight onto a canvas of any size. Either
// way the file is open at its start, and failures are thrown as AppError
// with the text the user is shown.
struct PictureDecoder {
    PictureKind kind;
    // AutoRotate of the settings turns a JPEG photo upright.
    void (*rows)(HANDLE file, const stdconfig& settings, RowSink& sink);
    void (*draw)(HANDLE file, Image& canvas);
};

// The decoder of a kind of picture (decode/PictureKind.h); null for
// Unknown alone.
const PictureDecoder* DecoderOf(PictureKind kind);
