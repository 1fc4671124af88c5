/*
 * Turns a picture file into the classic canvas and, when wanted, an HD one. The file is opened,
 * its first bytes choose a decoder, and that decoder either delivers rows or draws the picture
 * whole. Rows run through a stretcher for each canvas, so a single decoding serves both, and a
 * wrapper can report progress after each row. Whole drawing is done once for each canvas, with the
 * file rewound in between. The loading functions at the end differ only in which canvases they
 * make and what they return.
 */
#include "canvas/win/PictureLoader.h"

#include <windows.h>

#include <algorithm>

#include "canvas/CanvasStretch.h"
#include "decode/PictureKind.h"
#include "decode/PictureSignature.h"
#include "game/TileTable.h"
#include "decode/win/PictureDecoders.h"
#include "core/AppError.h"
#include "settings/Settings.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

FileHandle OpenPicture(const std::wstring& path)
{
    // Other programs may read the file meanwhile, but sharing does not let them write to it or
    // delete it.
    FileHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throw AppError(CannotOpenFileMessage(path, GetLastError()));
    return file;
}

// The first bytes of the open file, which is left at its start again.
std::vector<std::uint8_t> ReadSignatureBytes(HANDLE file)
{
    std::vector<std::uint8_t> head(kSignatureBytes);
    DWORD got = 0;
    // A failed read is not an error here: it yields no bytes, and the choice of decoder is left to
    // what can be told without them.
    if (!ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr))
        got = 0;
    head.resize(got);
    // The decoder reads through this same handle, so without the rewind it would start after the
    // signature.
    SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
    return head;
}

// Passes the rows on, telling `progress` after each how far the canvases are finished.
class WatchedRows final : public RowSink {
public:
    WatchedRows(RowSink& rows, const RowSink& classic, const RowSink* hd, CanvasProgress& progress)
        : rows_(rows), classic_(classic), hd_(hd), progress_(progress) {}
    bool Begin(int width, int height) override { return rows_.Begin(width, height); }
    bool BeginTurned(int width, int height, Orientation orientation) override
    {
        return rows_.BeginTurned(width, height, orientation);
    }
    bool TakesReduced(int& width, int& height) const override { return rows_.TakesReduced(width, height); }
    bool DrawsSeveral() const noexcept override { return rows_.DrawsSeveral(); }
    bool Wants(int y) const override { return rows_.Wants(y); }
    void PutRow(int y, const std::uint32_t* row) override
    {
        rows_.PutRow(y, row);
        // The counts are taken after the row has been passed on, so they include it. They come
        // from the stretchers themselves, because `rows_` may be the tee in front of them; without
        // an HD canvas its count is 0.
        progress_.RowsDone(classic_.RowsDone(), hd_ ? hd_->RowsDone() : 0);
    }
    void Finish() override { rows_.Finish(); }

private:
    RowSink& rows_;
    const RowSink& classic_;
    const RowSink* hd_;
    CanvasProgress& progress_;
};

}  // namespace

StretchOptions StretchOptionsOf(const stdconfig& settings)
{
    StretchOptions options;
    options.smooth = settings.Smooth;
    // A stored value above kFit falls back to plain stretching instead of being cast to a kind
    // that does not exist.
    options.framing = settings.Framing <= kFit ? static_cast<FramingKind>(settings.Framing) : kStretch;
    options.cropX = std::clamp<std::int32_t>(settings.CropX, kCropMin, kCropMax);
    options.cropY = std::clamp<std::int32_t>(settings.CropY, kCropMin, kCropMax);
    // A colour value is 0x00BBGGRR, a canvas pixel 0x00RRGGBB.
    const auto colour = static_cast<std::uint32_t>(settings.FitColor);
    // Red and blue change places: a stored 0x00FF8000 has red 0x00, green 0x80 and blue 0xFF, and
    // becomes the pixel 0x000080FF.
    options.fitColour = PackRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return options;
}

// The extension must name a kind of picture, and is judged before the file
// is opened; the decoder is then the one of the kind the file's first bytes
// say, whatever the extension, and the extension's own when they say none.
OpenedPicture OpenPictureFile(const std::wstring& path)
{
    const PictureKind named = KindOfPicture(path);
    if (named == PictureKind::Unknown)
        throw AppError(L"Unknown picture file extension (." + PictureExtension(path) + L")");
    OpenedPicture opened{OpenPicture(path), nullptr};
    const std::vector<std::uint8_t> head = ReadSignatureBytes(opened.file.get());
    const PictureKind content = KindOfContent(head.data(), head.size());
    opened.decoder = DecoderOf(content != PictureKind::Unknown ? content : named);
    return opened;
}

void DrawPictures(const std::wstring& path, const stdconfig& settings, Compositions& pictures, CanvasProgress* progress)
{
    // `opened` holds the handle that `file` merely borrows, so it must live until the decoding is
    // over.
    const OpenedPicture opened = OpenPictureFile(path);
    const HANDLE file = opened.file.get();
    const PictureDecoder* decoder = opened.decoder;
    // Without a decoder the canvases stay as the caller made them, and nothing is thrown.
    if (!decoder)
        return;
    if (decoder->rows) {
        CanvasStretch classic(pictures.classic, StretchOptionsOf(settings));
        // Both optionals are declared outside the block below because `rows` may point into them
        // until the decoder returns.
        std::optional<CanvasStretch> wide;
        std::optional<RowTee> both;
        RowSink* rows = &classic;
        if (pictures.hd) {
            wide.emplace(*pictures.hd, StretchOptionsOf(settings));
            rows = &both.emplace(classic, *wide);
        }
        if (!progress) {
            decoder->rows(file, settings, *rows);
            return;
        }
        WatchedRows watched(*rows, classic, wide ? &*wide : nullptr, *progress);
        decoder->rows(file, settings, watched);
        return;
    }
    decoder->draw(file, pictures.classic);
    if (pictures.hd) {
        // The first drawing has moved the file position, and the second must read the picture from
        // its start again.
        SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
        decoder->draw(file, *pictures.hd);
    }
}

Compositions LoadPictures(const std::wstring& path, const stdconfig& settings, std::optional<CanvasSize> hd)
{
    Compositions pictures{Image(kCanvasWidth, kCanvasHeight, kWhite), std::nullopt};
    if (hd)
        pictures.hd.emplace(hd->width, hd->height, kWhite);
    DrawPictures(path, settings, pictures);
    return pictures;
}

Image LoadPicture(const std::wstring& path, const stdconfig& settings)
{
    return LoadPictures(path, settings, std::nullopt).classic;
}

std::vector<std::uint32_t> LoadPictureCanvas(const std::wstring& path, const stdconfig& settings)
{
    return LoadPicture(path, settings).pixels;
}
