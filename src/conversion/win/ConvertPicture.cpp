#include "conversion/win/ConvertPicture.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "conversion/BmpCodec.h"
#include "conversion/HdLayout.h"
#include "conversion/TgaEncoder.h"
#include "conversion/TileTable.h"
#include "conversion/win/ConversionView.h"
#include "conversion/win/DibCanvas.h"
#include "conversion/win/HdBackground.h"
#include "conversion/win/KeptBackgrounds.h"
#include "conversion/win/PictureLoader.h"
#include "core/AppError.h"
#include "core/Settings.h"
#include "core/win/BackgroundLock.h"
#include "core/win/CaptionFont.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

// Larger than any tile; a hand-over file beyond it is not ours.
constexpr std::size_t kMaxTilePixels = 4096 * 4096;

// Colour values with the high byte 0xFF name a system colour, as in the
// configuration files of earlier versions; any other high byte is ignored.
COLORREF CaptionColour(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    if ((v >> 24) == 0xFF)
        return GetSysColor(static_cast<int>(v & 0xFF));
    return v & 0x00FFFFFF;
}

// The tiles are pixels of the game's 800x600 screen, not of this display: the
// caption's points are taken at 96 pixels per inch whatever the display's
// scaling, and its edges are smoothed in grey whatever font smoothing the user
// chose. ClearType's colour fringes suit only the subpixels of the display
// the text is drawn for, which the game's screen is not.
constexpr int kCaptionPixelsPerInch = 96;

// The caption of a canvas `scale` / 600 times as high as the classic one (the
// HD canvas) is that much larger and further from the corner: the engine
// scales the HD background by its height.
void DrawCaption(Image& canvas, const stdconfig& settings, int scale = kCanvasHeight)
{
    if (settings.Text_value.empty())
        return;
    LOGFONTW face = CaptionLogFont(settings, kCaptionPixelsPerInch);
    face.lfHeight = -MulDiv(settings.FontSize, kCaptionPixelsPerInch * scale, 72 * kCanvasHeight);
    face.lfQuality = ANTIALIASED_QUALITY;
    if (!face.lfFaceName[0])
        wcscpy(face.lfFaceName, L"MS Sans Serif");
    GdiObject font(CreateFontIndirectW(&face));
    if (!font)
        throw AppError(L"Out of system resources");
    DibCanvas dib(canvas);
    SelectObjectScope selected(dib.Dc(), font.get());
    SetBkMode(dib.Dc(), TRANSPARENT);
    SetTextColor(dib.Dc(), CaptionColour(settings.FontColor));
    SetTextAlign(dib.Dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dib.Dc(), MulDiv(settings.TextPosX, scale, kCanvasHeight), MulDiv(settings.TextPosY, scale, kCanvasHeight),
             settings.Text_value.c_str(), static_cast<int>(settings.Text_value.size()));
    dib.CopyTo(canvas);
}

Image CopyTile(const Image& canvas, int left, int top, int width, int height)
{
    Image tile(width, height, 0);
    for (int y = 0; y < tile.height; ++y) {
        const std::uint32_t* src = canvas.Row(top + y) + left;
        std::copy(src, src + tile.width, tile.Row(y));
    }
    return tile;
}

// The HD tiles, straight from the canvas to their TGA files (nothing reads a
// hand-over bitmap of them), then the two layout files, alike, and the tiles
// of an earlier, larger layout go.
void WriteHdBackground(const Image& canvas, const stdconfig& settings, ConversionView& view)
{
    const CanvasSize size{canvas.width, canvas.height};
    const std::vector<HdTile> tiles = HdTiles(size);
    const std::wstring folder = BackgroundFolder();
    std::vector<std::wstring> written;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const HdTile& tile = tiles[t];
        const int index = kTileCount + static_cast<int>(t);
        view.TileStarted(index, tile.name);
        view.ProcessMessages();
        const Image pixels = CopyTile(canvas, tile.left, tile.top, tile.width, tile.height);
        view.TileSaved(index);
        WriteTgaTile(pixels, folder + tile.name + L".tga", settings);
        written.push_back(tile.name + L".tga");
    }
    const std::string layout = HdLayoutText(size);
    for (const wchar_t* name : kHdLayoutFileNames)
        WriteFileOrThrow(ResourceFolder() + name, std::vector<std::uint8_t>(layout.begin(), layout.end()),
                         WriteWording::InOutError);
    RemoveHdTilesBut(written);
}

// The tile's hand-over bitmap; a failed write leaves no part of it behind.
void SaveTemporaryBmp(const std::wstring& path, const Image& tile)
{
    const std::vector<std::uint8_t> bytes = EncodeBmp(tile.pixels.data(), tile.width, tile.height);
    if (const auto failure = WriteWholeFile(path, bytes.data(), bytes.size()))
        throw AppError(WriteFailureMessage(path, *failure, WriteWording::CannotCreateOrInOutError));
}

}  // namespace

void ConvertPicture(const std::wstring& path, const stdconfig& settings, ConversionView& view)
{
    if (!IsExistingFile(path))
        return;
    Compositions pictures = LoadPictures(path, settings, HdCanvasFor(settings));
    if (settings.Text) {
        DrawCaption(pictures.classic, settings);
        if (pictures.hd)
            DrawCaption(*pictures.hd, settings, pictures.hd->height);
    }
    const Image& canvas = pictures.classic;

    const std::wstring folder = BackgroundFolder();
    BackgroundLock lock(folder);
    if (!AcquireBackgroundLock(lock, view))
        return;
    KeepBackground(folder, view, pictures.hd ? HdChange::Writes : HdChange::None);
    view.TilesToMake(kTileCount +
                     (pictures.hd ? static_cast<int>(HdTiles({pictures.hd->width, pictures.hd->height}).size()) : 0));
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring name = TileNames[i];
        view.TileStarted(i, name);
        view.ProcessMessages();
        const std::wstring bmpPath = folder + name + L".bmp";
        const TileRect& rect = TileRects[i];
        const Image tile = CopyTile(canvas, rect.left, rect.top, rect.Width(), rect.Height());
        SaveTemporaryBmp(bmpPath, tile);
        // Deleted however the tile ends.
        const ScratchFile bmp(bmpPath);
        view.TileSaved(i);
        // The tile is encoded from the pixels just written, not read back
        // from the file: the same 24-bit values, without the round trip.
        WriteTgaTile(tile, folder + name + L".tga", settings);
    }
    if (pictures.hd)
        WriteHdBackground(*pictures.hd, settings, view);
    view.ConversionDone();
}

void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings)
{
    const std::vector<std::uint8_t> tga = EncodeTgaTile(tile.pixels.data(), tile.width, tile.height, settings.Flip,
                                                        settings.Colors, settings.Brightness, settings.Contrast);
    WriteFileOrThrow(tgaPath, tga, WriteWording::InOutError);
}
