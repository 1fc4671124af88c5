#include "conversion/win/ConvertPicture.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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

// A tile's TGA file with the palette, brightness, contrast and flip of `settings`.
std::vector<std::uint8_t> TgaFileOf(const Image& tile, const stdconfig& settings)
{
    return EncodeTgaTile(tile.pixels.data(), tile.width, tile.height, settings.Flip, settings.Colors,
                         settings.Brightness, settings.Contrast);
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

// Shows the tile being made at most ten times a second, and the last one: a
// repaint of the status line and the bar costs more than writing a tile, and
// no eye follows fifty names a second.
class ProgressPacer {
public:
    explicit ProgressPacer(ConversionView& view) : view_(view) {}

    bool Due(bool last)
    {
        const DWORD now = GetTickCount();
        if (shown_ && !last && now - lastShown_ < kIntervalMs)
            return false;
        shown_ = true;
        lastShown_ = now;
        return true;
    }

    // The status line names the tile whose write failed, whatever was shown.
    void Failed(int index, const std::wstring& name) { view_.TileStarted(index, name); }

    void Show(int index, const std::wstring& name)
    {
        view_.TileStarted(index, name);
        view_.TileSaved(index);
        view_.ProcessMessages();
    }

private:
    static constexpr DWORD kIntervalMs = 100;
    ConversionView& view_;
    bool shown_ = false;
    DWORD lastShown_ = 0;
};

// Writes the HD tiles, straight from the canvas to their TGA files (nothing
// reads a hand-over bitmap of them), on threads of their own while the
// classic tiles are written: each file is written and flushed to the disk on
// its own, which waits on the disk far more than it works the processor.
// The first failure, in tile order, is thrown by Finish(); the destructor
// stops the threads and waits for them when the conversion ends early.
class HdTileWriters {
public:
    HdTileWriters(const Image& canvas, const stdconfig& settings)
        : canvas_(canvas), settings_(settings), size_{canvas.width, canvas.height}, tiles_(HdTiles(size_)),
          folder_(BackgroundFolder())
    {
        failures_.resize(tiles_.size());
        const std::size_t threads = std::min<std::size_t>(kThreads, tiles_.size());
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }

    ~HdTileWriters()
    {
        stop_ = true;
        Join();
    }

    CanvasSize Size() const { return size_; }
    const std::vector<HdTile>& Tiles() const { return tiles_; }

    // Waits up to `ms` for the tiles; true once every thread has ended.
    bool Wait(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return running_ == 0; });
    }

    int Done() const { return done_; }

    // The first tile, in tile order, whose write failed, once all have ended.
    std::optional<std::size_t> FirstFailure() const
    {
        for (std::size_t t = 0; t < failures_.size(); ++t)
            if (failures_[t])
                return t;
        return std::nullopt;
    }

    void Finish()
    {
        Join();
        for (const std::exception_ptr& failure : failures_)
            if (failure)
                std::rethrow_exception(failure);
    }

private:
    static constexpr std::size_t kThreads = 3;

    void Work()
    {
        for (;;) {
            const std::size_t t = next_++;
            if (stop_ || t >= tiles_.size())
                break;
            const HdTile& tile = tiles_[t];
            try {
                const Image pixels = CopyTile(canvas_, tile.left, tile.top, tile.width, tile.height);
                WriteTgaTile(pixels, folder_ + tile.name + L".tga", settings_);
                ++done_;
            } catch (...) {
                failures_[t] = std::current_exception();
                stop_ = true;
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        changed_.notify_all();
    }

    void Join()
    {
        for (std::thread& thread : threads_)
            if (thread.joinable())
                thread.join();
    }

    const Image& canvas_;
    // A copy: the threads read it while the window may change the settings.
    const stdconfig settings_;
    const CanvasSize size_;
    const std::vector<HdTile> tiles_;
    const std::wstring folder_;
    std::vector<std::exception_ptr> failures_;
    std::atomic<std::size_t> next_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = static_cast<int>(std::min<std::size_t>(kThreads, tiles_.size()));
    std::vector<std::thread> threads_;
};

// Waits for the HD tiles, showing them as they are written, then writes the
// two layout files, alike; the tiles of an earlier, larger layout go.
void FinishHdBackground(HdTileWriters& writers, ProgressPacer& pacer)
{
    const std::vector<HdTile>& tiles = writers.Tiles();
    const int total = static_cast<int>(tiles.size());
    while (!writers.Wait(20)) {
        const int done = writers.Done();
        if (done > 0 && pacer.Due(false))
            pacer.Show(kTileCount + done - 1, tiles[static_cast<std::size_t>(done - 1)].name);
    }
    if (const auto failed = writers.FirstFailure())
        pacer.Failed(kTileCount + static_cast<int>(*failed), tiles[*failed].name);
    writers.Finish();
    pacer.Show(kTileCount + total - 1, tiles.back().name);
    const std::string layout = HdLayoutText(writers.Size());
    for (const wchar_t* name : kHdLayoutFileNames)
        WriteFileOrThrow(ResourceFolder() + name, std::vector<std::uint8_t>(layout.begin(), layout.end()),
                         WriteWording::InOutError);
    std::vector<std::wstring> written;
    for (const HdTile& tile : tiles)
        written.push_back(tile.name + L".tga");
    RemoveHdTilesBut(written);
}

// The tile's hand-over bitmap; a failed write leaves no part of it behind.
void SaveTemporaryBmp(const std::wstring& path, const Image& tile)
{
    const std::vector<std::uint8_t> bytes = EncodeBmp(tile.pixels.data(), tile.width, tile.height);
    if (const auto failure = WriteWholeFile(path, bytes.data(), bytes.size()))
        throw AppError(WriteFailureMessage(path, *failure, WriteWording::CannotCreateOrInOutError));
}


// The classic tiles. In tile order, each tile's hand-over bitmap is saved and
// its new TGA file written beside it; the new files are then flushed to the
// disk side by side (each flush waits on the disk far more than it works)
// and moved into place in tile order. However it fails, the tiles before the
// failing one are written and the others are as they were, as when the tiles
// are written one by one, and the status line names the failing tile.
void WriteClassicTiles(const Image& canvas, const stdconfig& settings, ConversionView& view, ProgressPacer& pacer,
                       bool lastShown)
{
    const std::wstring folder = BackgroundFolder();
    struct Failure {
        int tile;
        std::wstring message;
    };
    std::optional<Failure> failure;
    std::vector<std::unique_ptr<ScratchFile>> bitmaps;   // deleted however the tiles end
    std::vector<std::unique_ptr<StagedWrite>> writes;
    for (int i = 0; i < kTileCount; ++i) {
        const std::wstring name = TileNames[i];
        const bool shown = pacer.Due(lastShown && i == kTileCount - 1);
        if (shown) {
            view.TileStarted(i, name);
            view.ProcessMessages();
        }
        const std::wstring bmpPath = folder + name + L".bmp";
        const TileRect& rect = TileRects[i];
        const Image tile = CopyTile(canvas, rect.left, rect.top, rect.Width(), rect.Height());
        try {
            SaveTemporaryBmp(bmpPath, tile);
        } catch (const AppError& e) {
            failure = Failure{i, e.Message()};
            break;
        }
        bitmaps.push_back(std::make_unique<ScratchFile>(bmpPath));
        if (shown)
            view.TileSaved(i);
        // The tile is encoded from the pixels just written, not read back
        // from the file: the same 24-bit values, without the round trip.
        const std::vector<std::uint8_t> tga = TgaFileOf(tile, settings);
        const std::wstring tgaPath = folder + name + L".tga";
        auto write = std::make_unique<StagedWrite>(tgaPath);
        if (const auto prepared = write->Prepare(tga.data(), tga.size())) {
            failure = Failure{i, WriteFailureMessage(tgaPath, *prepared, WriteWording::InOutError)};
            break;
        }
        writes.push_back(std::move(write));
    }
    std::vector<std::optional<WriteFailure>> flushed(writes.size());
    {
        std::vector<std::future<void>> flushes;
        for (std::size_t t = 0; t < writes.size(); ++t)
            flushes.push_back(std::async(std::launch::async, [&, t] { flushed[t] = writes[t]->Flush(); }));
    }
    for (std::size_t t = 0; t < writes.size(); ++t) {
        std::optional<WriteFailure> written = flushed[t];
        if (!written)
            written = writes[t]->Commit();
        if (written) {
            const std::wstring tgaPath = folder + TileNames[t] + L".tga";
            failure = Failure{static_cast<int>(t), WriteFailureMessage(tgaPath, *written, WriteWording::InOutError)};
            break;
        }
    }
    if (failure) {
        pacer.Failed(failure->tile, TileNames[failure->tile]);
        throw AppError(failure->message);
    }
}

}  // namespace

void ConvertPicture(const std::wstring& path, const stdconfig& settings, ConversionView& view)
{
    if (!IsExistingFile(path))
        return;
    const std::optional<CanvasSize> hdSize = HdCanvasFor(settings);
    const HdChange hd = hdSize ? HdChange::Writes : HdChange::None;
    const std::wstring folder = BackgroundFolder();
    // When no other process is changing the background, it is taken now and
    // packed while the picture is decoded; a picture that cannot be read
    // leaves the packages unwritten. Otherwise the wait comes after decoding,
    // as the picture may still turn out unreadable.
    BackgroundLock lock(folder);
    std::optional<PackingAhead> packing;
    if (lock.TryAcquire())
        packing.emplace(folder, hd);
    Compositions pictures = LoadPictures(path, settings, hdSize);
    if (settings.Text) {
        DrawCaption(pictures.classic, settings);
        if (pictures.hd)
            DrawCaption(*pictures.hd, settings, pictures.hd->height);
    }
    const Image& canvas = pictures.classic;
    if (!packing && !AcquireBackgroundLock(lock, view))
        return;
    WriteKeptBackground(packing ? packing->Take() : PackKeptBackground(folder, hd), view);

    std::optional<HdTileWriters> hdWriters;
    if (pictures.hd)
        hdWriters.emplace(*pictures.hd, settings);
    view.TilesToMake(kTileCount + (hdWriters ? static_cast<int>(hdWriters->Tiles().size()) : 0));
    ProgressPacer pacer(view);
    WriteClassicTiles(canvas, settings, view, pacer, !hdWriters);
    if (hdWriters)
        FinishHdBackground(*hdWriters, pacer);
    view.ConversionDone();
}

void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings)
{
    WriteFileOrThrow(tgaPath, TgaFileOf(tile, settings), WriteWording::InOutError);
}
