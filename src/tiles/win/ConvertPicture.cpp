#include "tiles/win/ConvertPicture.h"

#include <windows.h>

#include <cwchar>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "game/HdLayout.h"
#include "game/TileTable.h"
#include "threads/WorkerPool.h"
#include "canvas/win/Caption.h"
#include "game/win/ConversionView.h"
#include "decode/win/DibCanvas.h"
#include "game/win/HdBackground.h"
#include "keep/win/KeptBackgrounds.h"
#include "canvas/win/PictureLoader.h"
#include "threads/win/SlimWaiter.h"
#include "tiles/win/TileMaker.h"
#include "core/AppError.h"
#include "settings/Settings.h"
#include "game/win/BackgroundLock.h"
#include "canvas/win/Caption.h"
#include "core/win/FileIo.h"
#include "core/win/Handles.h"
#include "core/win/Paths.h"

namespace {

// Shows the tile going into place at most ten times a second, counted from
// the first tile: a repaint of the status line and the bar costs more than
// writing a tile, and no eye follows fifty names a second. Tiles that all go
// into place within a tenth of a second show none; "Готово" follows at once.
class ProgressPacer {
public:
    explicit ProgressPacer(ConversionView& view) : view_(view), lastShown_(GetTickCount()) {}

    bool Due()
    {
        const DWORD now = GetTickCount();
        if (now - lastShown_ < kIntervalMs)
            return false;
        lastShown_ = now;
        return true;
    }

    // The status line names the tile whose write failed, whatever was shown.
    void Failed(int index, const std::wstring& name) { view_.NameTile(index, name); }

    void Show(int index, const std::wstring& name)
    {
        view_.NameTile(index, name);
        view_.TileProgress(index);
        view_.ProcessMessages();
    }

private:
    static constexpr DWORD kIntervalMs = 100;
    ConversionView& view_;
    DWORD lastShown_;
};

// The classic tiles, each with its hand-over bitmap, then those of the HD
// canvas when there is one.
std::vector<TileJob> TileJobs(const Compositions& pictures)
{
    std::vector<TileJob> jobs;
    for (int i = 0; i < kTileCount; ++i) {
        const TileRect& rect = TileRects[i];
        jobs.push_back({&pictures.classic, TileNames[i], rect.left, rect.top, rect.Width(), rect.Height(), true});
    }
    if (pictures.hd)
        for (const HdTile& tile : HdTiles({pictures.hd->width, pictures.hd->height}))
            jobs.push_back({&*pictures.hd, tile.name, tile.left, tile.top, tile.width, tile.height, false});
    return jobs;
}

// Hands the tiles of each canvas to the maker as the picture's rows finish
// them, so that they are made while the rest of the picture is decoded.
class TilesAsDrawn final : public CanvasProgress {
public:
    TilesAsDrawn(TileMaker& maker, const Compositions& pictures, const stdconfig& settings)
        : maker_(maker), pictures_(pictures), settings_(settings) {}

    void RowsDone(int classicRows, int hdRows) override
    {
        if (classicRows > classicRows_) {
            classicRows_ = classicRows;
            maker_.Release(pictures_.classic, classicRows, settings_);
        }
        if (pictures_.hd && hdRows > hdRows_) {
            hdRows_ = hdRows;
            maker_.Release(*pictures_.hd, hdRows, settings_);
        }
    }

private:
    TileMaker& maker_;
    const Compositions& pictures_;
    const stdconfig& settings_;
    int classicRows_ = 0;
    int hdRows_ = 0;
};

// The two HD layout files, identical: written beside their places and
// flushed while the picture decodes when the background is taken early (or
// else when they are due), and moved into place after the tiles they list.
// The early thread is left to end on its own, as PackingAhead's is; going
// without Commit() writes nothing that has not begun and deletes what was
// written beside the files.
class StagedLayouts {
public:
    explicit StagedLayouts(const CanvasSize& hd)
    {
        const std::string text = HdLayoutText(hd);
        text_.assign(text.begin(), text.end());
        for (const wchar_t* name : kHdLayoutFileNames)
            paths_.push_back(ResourceFolder() + name);
    }
    StagedLayouts(const StagedLayouts&) = delete;
    StagedLayouts& operator=(const StagedLayouts&) = delete;

    void StartEarly()
    {
        early_.emplace(1, MakeSlimWaiter, WorkerPool::Ending::Leave);
        writing_.emplace(early_->Start(1, [this](int) { Prepare(); }));
    }

    // Moves them into place in order; AppError for the first that cannot be
    // written, the layout files before it in place.
    void Commit()
    {
        if (writing_)
            writing_->Finish();
        else
            Prepare();
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            std::optional<WriteFailure> failure = failures_[i];
            if (!failure)
                failure = writes_[i]->Commit();
            ThrowWriteFailure(paths_[i], failure, WriteWording::InOutError, Existing::Replace);
        }
    }

private:
    void Prepare()
    {
        for (const std::wstring& path : paths_) {
            writes_.push_back(std::make_unique<StagedWrite>(path));
            std::optional<WriteFailure> failure = writes_.back()->Prepare(text_.data(), text_.size());
            if (!failure)
                failure = writes_.back()->Flush();
            failures_.push_back(failure);
        }
    }

    std::vector<std::uint8_t> text_;
    std::vector<std::wstring> paths_;
    std::vector<std::unique_ptr<StagedWrite>> writes_;
    std::vector<std::optional<WriteFailure>> failures_;
    std::optional<WorkerPool> early_;
    std::optional<WorkerPool::Batch> writing_;   // ended before the writes go
};

// Moves the made tiles into place in tile order, the classic ones first,
// showing them as they go. However it fails, the tiles before the failing
// one are written and the others are as they were, as when the tiles are
// written one by one, and the status line names the failing tile. The HD
// layout files follow their tiles, and the tiles of an earlier, larger
// layout go.
void CommitTiles(TileMaker& maker, StagedLayouts* layouts, ConversionView& view)
{
    const std::vector<TileJob>& jobs = maker.Jobs();
    view.TilesToMake(static_cast<int>(jobs.size()));
    ProgressPacer pacer(view);
    for (std::size_t t = 0; t < jobs.size(); ++t) {
        const int index = static_cast<int>(t);
        if (pacer.Due())
            pacer.Show(index, jobs[t].name);
        if (const auto failure = maker.Commit(t)) {
            pacer.Failed(index, jobs[t].name);
            throw AppError(*failure);
        }
    }
    if (!layouts)
        return;
    layouts->Commit();
    std::vector<std::wstring> written;
    for (std::size_t t = kTileCount; t < jobs.size(); ++t)
        written.push_back(jobs[t].name + L".tga");
    RemoveHdTilesBut(written);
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
    // packed while the picture is decoded, and the tiles are made as the
    // picture's rows finish them (with a caption, once it is drawn); a
    // picture that cannot be read leaves the packages unwritten and the
    // tiles as they were. Otherwise the wait comes after decoding, as the
    // picture may still turn out unreadable, and the tiles after it.
    //
    // The order of these locals is what makes every way out safe, an
    // exception included: they go in reverse, so `early` and the layouts'
    // thread go before the maker, the maker's threads (which read the
    // canvases) are waited for before the canvases go, the packing thread
    // has ended before the lock is let go, and the lock goes last. A local
    // that owns a thread is declared after everything its thread reads.
    BackgroundLock lock(folder);
    std::optional<PackingAhead> packing;
    if (lock.TryAcquire())
        packing.emplace(folder, hd);
    Compositions pictures{Image(kCanvasWidth, kCanvasHeight, kWhite), std::nullopt};
    if (hdSize)
        pictures.hd.emplace(hdSize->width, hdSize->height, kWhite);
    TileMaker maker(TileJobs(pictures));
    std::optional<StagedLayouts> layouts;
    if (hdSize) {
        layouts.emplace(*hdSize);
        if (packing)
            layouts->StartEarly();
    }
    TilesAsDrawn early(maker, pictures, settings);
    DrawPictures(path, settings, pictures, packing && !settings.Text ? &early : nullptr);
    if (settings.Text) {
        DrawCaption(pictures.classic, settings);
        if (pictures.hd)
            DrawCaption(*pictures.hd, settings, pictures.hd->height);
    }
    if (!packing && !AcquireBackgroundLock(lock, view))
        return;
    if (packing)
        packing->Commit(view);
    else
        KeepBackground(folder, view, hd);
    maker.Release(pictures.classic, pictures.classic.height, settings);
    if (pictures.hd)
        maker.Release(*pictures.hd, pictures.hd->height, settings);
    CommitTiles(maker, layouts ? &*layouts : nullptr, view);
    KeepLastBackground(folder);
    view.ConversionDone();
}

void WriteTgaTile(const Image& tile, const std::wstring& tgaPath, const stdconfig& settings)
{
    WriteFileOrThrow(tgaPath, TgaFileOf(tile, settings), WriteWording::InOutError);
}
