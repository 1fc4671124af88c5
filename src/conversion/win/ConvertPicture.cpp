#include "conversion/win/ConvertPicture.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "conversion/BmpCodec.h"
#include "conversion/TgaEncoder.h"
#include "conversion/TileTable.h"
#include "conversion/win/DibCanvas.h"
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

void DrawCaption(Image& canvas, const stdconfig& settings)
{
    if (settings.Text_value.empty())
        return;
    LOGFONTW face = CaptionLogFont(settings, kCaptionPixelsPerInch);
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
    TextOutW(dib.Dc(), settings.TextPosX, settings.TextPosY, settings.Text_value.c_str(),
             static_cast<int>(settings.Text_value.size()));
    dib.CopyTo(canvas);
}

Image CopyTile(const Image& canvas, const TileRect& rect)
{
    Image tile(rect.Width(), rect.Height(), 0);
    for (int y = 0; y < tile.height; ++y) {
        const std::uint32_t* src = canvas.Row(rect.top + y) + rect.left;
        std::copy(src, src + tile.width, tile.Row(y));
    }
    return tile;
}

// The tile's hand-over bitmap, deleted however the tile ends; a failed
// deletion is ignored.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile() { DeleteFileW(FileSystemPath(path_).c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    std::wstring path_;
};

// Leaves no part-written file behind when the write fails.
void SaveTemporaryBmp(const std::wstring& path, const Image& tile)
{
    const std::vector<std::uint8_t> bytes = EncodeBmp(tile.pixels.data(), tile.width, tile.height);
    FileHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw AppError(CannotCreateFileMessage(path, GetLastError()));
    DWORD written = 0;
    DWORD code = ERROR_SUCCESS;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        code = GetLastError();
    else if (written != bytes.size())
        code = ERROR_DISK_FULL;
    if (code == ERROR_SUCCESS)
        return;
    file.reset();
    DeleteFileW(FileSystemPath(path).c_str());
    throw AppError(InOutErrorMessage(code));
}

}  // namespace

void ConvertPicture(const std::wstring& path, const stdconfig& settings, ConversionView& view)
{
    if (!IsExistingFile(path))
        return;
    Image canvas = LoadPicture(path, settings);
    if (settings.Text)
        DrawCaption(canvas, settings);

    const std::wstring folder = BackgroundFolder();
    BackgroundLock lock(folder);
    if (!AcquireBackgroundLock(lock, view))
        return;
    KeepBackground(folder, view);
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring name = TileNames[i];
        view.TileStarted(i, name);
        view.ProcessMessages();
        const std::wstring bmpPath = folder + name + L".bmp";
        const Image tile = CopyTile(canvas, TileRects[i]);
        SaveTemporaryBmp(bmpPath, tile);
        const TemporaryFile bmp(bmpPath);
        view.TileSaved(i);
        // The tile is encoded from the pixels just written, not read back
        // from the file: the same 24-bit values, without the round trip.
        WriteTgaTile(tile, folder + name + L".tga", settings);
    }
    view.ConversionDone();
}

bool AcquireBackgroundLock(BackgroundLock& lock, ConversionView& view, bool* waited)
{
    return lock.Acquire(
        [&] {
            if (waited)
                *waited = true;
            view.Waiting();
        },
                        [&] {
                            view.ProcessMessages();
                            return !view.Closing();
                        });
}

void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings)
{
    const std::vector<std::uint8_t> tga = EncodeTgaTile(tile.pixels.data(), tile.width, tile.height, settings.Flip,
                                                        settings.Colors, settings.Brightness, settings.Contrast);
    if (const auto failure = WriteFileAtomically(tgaPath, tga.data(), tga.size()))
        throw AppError(InOutErrorMessage(failure->code));
}
